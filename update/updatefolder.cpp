#include "update/updatefolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace update {

namespace {

std::function<void()>& AfterOpened() {
  static std::function<void()> hook;
  return hook;
}

// The names in an opened folder, "." and ".." left out.
std::vector<std::string> Names(int folder) {
  std::vector<std::string> names;
  const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = own >= 0 ? ::fdopendir(own) : nullptr;
  if (!dir) {
    if (own >= 0) ::close(own);
    return names;
  }
  while (const dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// Whether no one but root and the running user may change the folder; one
// `above` the folder worked in may be sticky and written by all.
bool Guarded(const struct stat& st, bool above) {
  const bool owned = st.st_uid == 0 || st.st_uid == ::geteuid();
  const bool shared = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return S_ISDIR(st.st_mode) && owned && (!shared || (above && (st.st_mode & S_ISVTX) != 0));
}

// The path of an opened folder as the system tells it, else `fallback`.
std::string PathOf(int fd, const std::string& fallback) {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  return ec ? fallback : path.string();
}

// The first folder that others may change from the opened one up by "..",
// the root being its own parent. A folder whose parent cannot be looked at
// is taken for one: nothing shows it safe.
std::string UnguardedUp(int folder, const std::string& path) {
  int at = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (at < 0) return path;
  for (bool above = false;; above = true) {
    struct stat st {}, up {};
    // O_PATH: a folder above may be searched without being readable.
    const int parent = ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const bool guarded = ::fstat(at, &st) == 0 && Guarded(st, above) && parent >= 0 && ::fstat(parent, &up) == 0;
    const bool root = guarded && up.st_dev == st.st_dev && up.st_ino == st.st_ino;
    const std::string found = guarded ? std::string() : PathOf(at, path);
    ::close(at);
    if (!guarded || root) {
      if (parent >= 0) ::close(parent);
      return found;
    }
    at = parent;
  }
}

// The first folder that others may change among those the path is looked
// up through, each as its links lead.
std::string UnguardedAlong(const std::string& path) {
  std::filesystem::path at = std::filesystem::absolute(path).lexically_normal();
  if (!at.has_filename()) at = at.parent_path();
  for (bool above = false;; above = true) {
    struct stat st {};
    if (::stat(at.c_str(), &st) != 0 || !Guarded(st, above)) return at.string();
    if (at == at.root_path()) return {};
    at = at.parent_path();
  }
}

}  // namespace

std::string UpdateFolder(const std::string& programFolder) {
  return (std::filesystem::path(programFolder) / "Update").string();
}

bool OursAlone(const struct stat& st) {
  return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
         (S_ISDIR(st.st_mode) || st.st_nlink == 1);
}

ProgramFolder::ProgramFolder(std::string path, std::string program)
    : path_(std::move(path)), program_(std::move(program)) {}

ProgramFolder::~ProgramFolder() {
  if (fd_ >= 0) ::close(fd_);
}

int ProgramFolder::Fd() const {
  std::call_once(opened_, [this] {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0 || program_.empty()) return;
    // Where the system does not tell which file runs, there is nothing to
    // compare with.
    struct stat running {}, found {};
    if (::stat("/proc/self/exe", &running) != 0) return;
    // Not a link to it, nor a hard link beside the one that runs.
    if (::fstatat(fd_, program_.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(found.st_mode) &&
        found.st_nlink == 1 && found.st_dev == running.st_dev && found.st_ino == running.st_ino)
      return;
    ::close(fd_);
    fd_ = -1;
  });
  return fd_;
}

UpdateDir::UpdateDir(const ProgramFolder& program, bool make) {
  const int parent = program.Fd();
  if (parent < 0) return;
  // mkdirat makes no folder through a link in its place.
  if (make) ::mkdirat(parent, "Update", 0700);
  fd_ = ::openat(parent, "Update", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd_ < 0 && (errno == ELOOP || (::fstatat(parent, "Update", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))))
    fault_ = "Folder za nadogradnju je simbolička veza na drugi folder.";
  if (fd_ >= 0 && AfterOpened()) AfterOpened()();
}

UpdateDir::~UpdateDir() {
  if (fd_ >= 0) ::close(fd_);
}

bool UpdateDir::Empty() const {
  bool all = true;
  for (const std::string& name : Names(fd_)) {
    struct stat st {};
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) all = Remove(name) && all;
  }
  return all;
}

std::optional<struct stat> UpdateDir::Stat() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
  return st;
}

bool UpdateDir::MakeOwn() const {
  struct stat st {};
  return ::fstat(fd_, &st) == 0 && ::fchmod(fd_, st.st_mode & 07755) == 0;
}

int UpdateDir::OpenPlainFile(const std::string& name) const {
  // Not blocked by a pipe put at the name: it is refused below.
  const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

bool UpdateDir::Remove(const std::string& name) const { return ::unlinkat(fd_, name.c_str(), 0) == 0; }

std::string ChangeableByOthers(const ProgramFolder& folder) {
  if (folder.Fd() < 0) return {};
  const std::string up = UnguardedUp(folder.Fd(), folder.Path());
  return up.empty() ? UnguardedAlong(folder.Path()) : up;
}

std::string UpdateRefusal(const ProgramFolder& program, const ProgramFolder* libraries) {
  std::string folder = ChangeableByOthers(program);
  if (folder.empty() && libraries) folder = ChangeableByOthers(*libraries);
  return folder.empty() ? std::string()
                        : "Nadogradnja programa nije moguća: folder " + folder + " može da menja i drugi korisnik.";
}

void SetAfterUpdateFolderOpened(std::function<void()> hook) { AfterOpened() = std::move(hook); }

}  // namespace update
