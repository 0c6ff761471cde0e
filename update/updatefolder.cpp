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

// The start of every reason the update is refused for.
constexpr const char* kRefused = "Nadogradnja programa nije moguća: ";

std::string Changeable(const std::string& path) { return "folder " + path + " može da menja i drugi korisnik."; }
std::string Gone(const std::string& path) { return "folder " + path + " više ne postoji."; }
std::string Missing(const std::string& path) { return "folder " + path + " ne postoji."; }

// Whether no one but root and the running user may change the folder; one
// `above` the folder worked in may be sticky and written by all.
bool Guarded(const struct stat& st, bool above) {
  const bool owned = st.st_uid == 0 || st.st_uid == ::geteuid();
  const bool shared = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return S_ISDIR(st.st_mode) && owned && (!shared || (above && (st.st_mode & S_ISVTX) != 0));
}

// The name under which a folder stands in the one above it; empty when none
// is found.
std::string NameIn(int parent, const struct stat& folder) {
  for (const std::string& name : Names(parent)) {
    struct stat st {};
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == folder.st_dev &&
        st.st_ino == folder.st_ino)
      return name;
  }
  return {};
}

// The path of an opened folder found by its own means, as where /proc is
// not mounted: its name in each folder above it, up to the root. Empty when
// a folder on the way cannot be read.
std::string WalkedPath(int folder) {
  std::string path;
  bool whole = false;
  int at = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  while (at >= 0) {
    struct stat st {}, up {};
    const int parent = ::openat(at, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool seen = ::fstat(at, &st) == 0 && parent >= 0 && ::fstat(parent, &up) == 0;
    ::close(at);
    at = parent;
    whole = seen && up.st_dev == st.st_dev && up.st_ino == st.st_ino;
    const std::string name = seen && !whole ? NameIn(parent, st) : std::string();
    if (name.empty()) break;
    path = path.empty() ? name : name + "/" + path;
  }
  if (at >= 0) ::close(at);
  return whole ? "/" + path : std::string();
}

// The path of an opened folder as the system tells it, else as found by
// walking up, else `fallback`.
std::string PathOf(int fd, const std::string& fallback) {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  if (!ec) return path.string();
  const std::string walked = WalkedPath(fd);
  return walked.empty() ? fallback : walked;
}

// The folder `levels` above a path, as the path names it.
std::string Above(const std::string& path, int levels) {
  std::filesystem::path at = std::filesystem::absolute(path).lexically_normal();
  if (!at.has_filename()) at = at.parent_path();
  for (int i = 0; i < levels; ++i) at = at.parent_path();
  return at.string();
}

// What keeps the update from the opened folder or one above it, up by "..",
// the root being its own parent: the folder removed since it was opened, or
// the first that others may change. A folder whose parent cannot be looked
// at is taken for one: nothing shows it safe.
std::string UnguardedUp(int folder, const std::string& path) {
  int at = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (at < 0) return Changeable(path);
  for (int level = 0;; ++level) {
    struct stat st {}, up {};
    const bool seen = ::fstat(at, &st) == 0;
    // A folder removed keeps its descriptor, and no link to it.
    if (seen && st.st_nlink == 0) {
      ::close(at);
      return Gone(level == 0 ? path : Above(path, level));
    }
    // O_PATH: a folder above may be searched without being readable.
    const int parent = ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const bool guarded = seen && Guarded(st, level > 0) && parent >= 0 && ::fstat(parent, &up) == 0;
    const bool root = guarded && up.st_dev == st.st_dev && up.st_ino == st.st_ino;
    const std::string found = guarded ? std::string() : Changeable(PathOf(at, Above(path, level)));
    ::close(at);
    if (!guarded || root) {
      if (parent >= 0) ::close(parent);
      return found;
    }
    at = parent;
  }
}

// The folders a path is looked up through, from the root down to the
// folder itself.
std::vector<std::filesystem::path> Along(const std::string& path) {
  std::filesystem::path whole = std::filesystem::absolute(path).lexically_normal();
  if (!whole.has_filename()) whole = whole.parent_path();
  std::vector<std::filesystem::path> along = {whole.root_path()};
  for (const std::filesystem::path& part : whole.relative_path()) along.push_back(along.back() / part);
  return along;
}

// The same for the folders the path is looked up through, each as its links
// lead, from the root down, the folder itself only when `self`: the first
// that others may change, or that is missing (worded by `missing`), is named,
// never a folder below it that was moved or swapped with it.
std::string UnguardedAlong(const std::string& path, bool self, std::string (*missing)(const std::string&)) {
  const std::vector<std::filesystem::path> along = Along(path);
  for (std::size_t i = 0; i + (self ? 0 : 1) < along.size(); ++i) {
    const std::string at = along[i].string();
    struct stat st {};
    if (::stat(at.c_str(), &st) != 0) return errno == ENOENT ? missing(at) : Changeable(at);
    if (!Guarded(st, i + 1 < along.size())) return Changeable(at);
  }
  return {};
}

// Why the running program at `name` of the opened folder is not the one
// found there; empty when it is: not a link to it, nor a hard link beside
// the one that runs.
std::string NotTheProgram(int folder, const std::string& path, const std::string& name,
                          const struct stat& running) {
  const std::string file = (std::filesystem::path(path) / name).string();
  struct stat found {};
  if (::fstatat(folder, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(found.st_mode))
    return "program " + file + " je simbolička veza.";
  if (!S_ISREG(found.st_mode) || found.st_dev != running.st_dev || found.st_ino != running.st_ino)
    return "u folderu " + path + " nije program koji radi.";
  if (found.st_nlink != 1) return "program " + file + " ima više od jedne veze.";
  return {};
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
    if (path_.empty()) {
      fault_ = "folder programa nije poznat.";
      return;
    }
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
      fault_ = errno == ENOENT ? Missing(path_) : "folder " + path_ + " se ne može otvoriti.";
      return;
    }
    // Where the system does not tell which file runs, there is nothing to
    // compare with.
    struct stat running {};
    if (program_.empty() || ::stat("/proc/self/exe", &running) != 0) return;
    fault_ = NotTheProgram(fd_, path_, program_, running);
    if (fault_.empty()) return;
    ::close(fd_);
    fd_ = -1;
  });
  return fd_;
}

std::string ProgramFolder::Fault() const {
  if (Fd() >= 0) return {};
  // A folder above that is missing, or that others may change, is what kept
  // this one from opening (moved away, or a folder swapped in for it by
  // whoever may write there): it is named before the folder's own fault.
  const std::string above = path_.empty() ? std::string() : UnguardedAlong(path_, false, Missing);
  return kRefused + (above.empty() ? fault_ : above);
}

UpdateDir::UpdateDir(const ProgramFolder& program, bool make) {
  const int parent = program.Fd();
  if (parent < 0) {
    fault_ = program.Fault();
    return;
  }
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

bool UpdateDir::Holds(const std::string& name) const {
  struct stat st {};
  return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool UpdateDir::Remove(const std::string& name) const { return ::unlinkat(fd_, name.c_str(), 0) == 0; }

namespace {

// Why the update must not work in one of its folders; empty when it may.
std::string FolderRefusal(const ProgramFolder& folder) {
  if (folder.Fd() < 0) return folder.Fault();
  std::string why = UnguardedUp(folder.Fd(), folder.Path());
  if (why.empty()) why = UnguardedAlong(folder.Path(), true, Gone);
  return why.empty() ? std::string() : kRefused + why;
}

}  // namespace

std::string UpdateRefusal(const ProgramFolder& program, const ProgramFolder* libraries) {
  // The system did not tell where the libraries were loaded from.
  const std::string unknown = std::string(kRefused) + "nije poznato iz kog foldera su učitane biblioteke programa.";
  std::string why = FolderRefusal(program);
  if (why.empty() && libraries) why = libraries->Path().empty() ? unknown : FolderRefusal(*libraries);
  return why;
}

void SetAfterUpdateFolderOpened(std::function<void()> hook) { AfterOpened() = std::move(hook); }

}  // namespace update
