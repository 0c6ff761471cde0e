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
    if (::fstatat(fd_, program_.c_str(), &found, 0) == 0 && found.st_dev == running.st_dev &&
        found.st_ino == running.st_ino)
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

void SetAfterUpdateFolderOpened(std::function<void()> hook) { AfterOpened() = std::move(hook); }

}  // namespace update
