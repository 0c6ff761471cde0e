// The update folder, "Update" in the program folder, opened once per step.
//
// Each step that works in it (the check empties it, the download fills it,
// the install writes its script there, the program's end runs that script)
// opens it here without following a symbolic link in its place, and then
// works only through the descriptor: a link swapped in for the folder after
// it was opened leads nowhere, because its path is never used again. The
// folder itself a link is refused. A link higher up in the program folder's
// path is the owner's choice and is followed like any folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace update {

// The update folder of a program folder, as a path.
std::string UpdateFolder(const std::string& programFolder);

class UpdateDir {
 public:
  // With `make`, a missing folder is made first, the running user's alone.
  explicit UpdateDir(const std::string& programFolder, bool make = false);
  ~UpdateDir();
  UpdateDir(const UpdateDir&) = delete;
  UpdateDir& operator=(const UpdateDir&) = delete;

  bool Opened() const { return fd_ >= 0; }
  // The descriptor names are taken relative to; -1 when not opened.
  int Fd() const { return fd_; }
  // Why the folder must not be used (a sentence for the user): a link in
  // its place. Empty when it was opened, or is missing or unreadable (the
  // steps then find nothing in it and write nothing).
  const std::string& Fault() const { return fault_; }

  // Removes its files and the links in it (a link itself, never what it
  // leads to); folders stay. False when one could not be removed.
  bool Empty() const;
  // Takes write from the group and others: the install takes nothing from
  // a folder others may write in.
  bool MakeOwn() const;
  // A plain file of it, opened for reading: -1 when the name holds a link or
  // anything but a regular file.
  int OpenPlainFile(const std::string& name) const;
  bool Remove(const std::string& name) const;

 private:
  int fd_ = -1;
  std::string fault_;
};

// For tests: called right after a step opened the update folder, before it
// works in it; empty in the program.
void SetAfterUpdateFolderOpened(std::function<void()> hook);

}  // namespace update
