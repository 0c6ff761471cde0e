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

UpdateDir::UpdateDir(const std::string& programFolder, bool make) {
  const std::string path = UpdateFolder(programFolder);
  // mkdir makes no folder through a link in its place.
  if (make) ::mkdir(path.c_str(), 0700);
  fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd_ < 0 && (errno == ELOOP || (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))))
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
