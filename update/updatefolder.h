// The program folder and its update folder "Update", each opened once.
//
// The program folder is opened once, by the first step of an update that
// needs it (the check empties its update folder), and every later step (the
// download, the install's script, the program's end that runs it) reaches
// "Update" only through that descriptor: the program folder swapped for a
// link by whoever may write in the folder above it, or a link swapped in
// for "Update" after a step opened it, leads nowhere, because neither path
// is used again. The update folder itself a link is refused. A link higher
// up in the program folder's path is the owner's choice and is followed
// like any folder when the folder is opened.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace update {

// The update folder of a program folder, as a path.
std::string UpdateFolder(const std::string& programFolder);

// Whether a file or folder is the running user's alone: owned by the user
// and written by no group and no others; a file also of one link only, so
// that nothing outside the folder is the same file.
bool OursAlone(const struct stat& st);

class ProgramFolder {
 public:
  // `program`, when given, is a file of the folder that must be the running
  // program itself (the same file as /proc/self/exe), found there without
  // following a link and of one link only: the folder opened is then the
  // running program's, not one swapped in for its path meanwhile that holds
  // a link to it.
  explicit ProgramFolder(std::string path, std::string program = {});
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::string& Path() const { return path_; }
  // The descriptor, opened at the first call and kept for the object's life;
  // -1 when the folder could not be opened (or is not the running
  // program's).
  int Fd() const;
  // Why it could not be opened (a sentence for the user: the folder unknown,
  // missing or not to be opened; the program file there a link, of more
  // than one link, or not the one that runs); empty when it was. A folder
  // above it that is missing or that others may change (UpdateRefusal) is
  // named instead, the highest first: through it the folder was moved away
  // or another swapped in.
  std::string Fault() const;

 private:
  std::string path_, program_;
  mutable std::once_flag opened_;
  mutable int fd_ = -1;
  mutable std::string fault_;
};

class UpdateDir {
 public:
  // With `make`, a missing folder is made first, the running user's alone.
  explicit UpdateDir(const ProgramFolder& program, bool make = false);
  ~UpdateDir();
  UpdateDir(const UpdateDir&) = delete;
  UpdateDir& operator=(const UpdateDir&) = delete;

  bool Opened() const { return fd_ >= 0; }
  // The descriptor names are taken relative to; -1 when not opened.
  int Fd() const { return fd_; }
  // Why the folder must not be used (a sentence for the user): a link in
  // its place, or a program folder that could not be opened (its Fault).
  // Empty when it was opened, or is missing or unreadable (the steps then
  // find nothing in it and write nothing).
  const std::string& Fault() const { return fault_; }

  // Removes its files and the links in it (a link itself, never what it
  // leads to); folders stay. False when one could not be removed.
  bool Empty() const;
  // Takes write from the group and others: the install takes nothing from
  // a folder others may write in.
  bool MakeOwn() const;
  // The folder's own state; nothing when it was not opened.
  std::optional<struct stat> Stat() const;
  // A plain file of it, opened for reading: -1 when the name holds a link or
  // anything but a regular file.
  int OpenPlainFile(const std::string& name) const;
  // Whether anything at all stands at the name (a link itself counted).
  bool Holds(const std::string& name) const;
  bool Remove(const std::string& name) const;

 private:
  int fd_ = -1;
  std::string fault_;
};

// Why the program in these folders must not be updated (a sentence for the
// user, "Nadogradnja programa nije moguća: " and the reason), empty when it
// may be; `libraries` may be none. A folder that could not be opened (its
// Fault; the library folder's path empty: where the libraries were loaded
// from is not known) is refused: nothing shows it safe. So is one gone since
// it was opened (removed, or its path leading nowhere), and one that anyone
// but root and the running user may change, or that lies in or is reached
// through such a folder: every folder from it up must be root's or the
// user's, and written by no group and no others; above it, one that all may
// write in but that is sticky (a /tmp) is also safe, as others may add names
// there but cannot move or remove what is root's or the user's. The folders
// looked at are those the opened folder really lies in (up by "..") and
// those its path is looked up through (a link higher up lies in a folder of
// its own), each named by where it is, also without /proc; along the path
// the highest at fault is named (a folder above moved away, not each one
// below it that went with it).
std::string UpdateRefusal(const ProgramFolder& program, const ProgramFolder* libraries);

// For tests: called right after a step opened the update folder, before it
// works in it; empty in the program.
void SetAfterUpdateFolderOpened(std::function<void()> hook);

}  // namespace update
