#pragma once
// Whole-file helpers and cutting text into lines.
//
// Files are read and written whole and byte for byte: no code-page or line-end
// conversion, binary content included. No file stays open after a call.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace didizev {

class Value;

// The file's whole content; the empty text when it cannot be opened or read.
std::string FILELOAD(const std::string& fileName);

// Creates the file (or cuts an existing one to length 0) and writes `content`.
// False when the file cannot be created or not every byte was written.
bool FILESAVE(const std::string& fileName, std::string_view content);

// A file made new for writing, for a folder others may have written into.
// Whatever stands at the path (a file left by an interrupted run, a link)
// goes first: a link itself, never what it points at. The file is then only
// ever made, never opened, so a link put in its place meanwhile makes the
// open fail rather than be written through.
//
// Given a folder's descriptor, the names are that folder's: the file is
// made, checked and renamed there (openat, fstatat, renameat), whatever its
// path leads to meanwhile. The descriptor stays the caller's, open while
// the file lives.
class NewFile {
public:
  explicit NewFile(const std::string& fileName);
  NewFile(int folder, const std::string& name);
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();
  bool Opened() const { return fd_ >= 0; }
  // False when not every byte was written.
  bool Write(std::string_view bytes);
  // Whether the file was open and its close went well.
  bool Close();
  // Gives the file made the name `to` (in the same folder's file system),
  // only while its own name still holds it: a link or another file put in
  // its place, before or after Close, is never moved. Should one be swapped
  // in between that look and the move, it is removed from `to` (a link
  // itself) and the answer is false. Once only: the file is let go after it.
  bool Rename(const std::string& to);

private:
  // Whether `path` names the file made itself, not a link to it nor another.
  bool HeldAt(const std::string& path) const;
  void Release();
  int folder_;  // AT_FDCWD: names are paths
  std::string name_;
  int fd_ = -1;    // for writing, until Close
  int held_ = -1;  // the same file, kept open until Rename
};

// Removes the file; false when it is missing, protected or not a plain file.
bool FILEDELETE(const std::string& fileName);

// Copies `source` to `target`, replacing an existing target; true on success.
bool FILECOPY(const std::string& source, const std::string& target);

// The text cut into lines. CR LF, a lone LF and a lone CR each end a line (LF
// CR is two breaks); a text that ends with a break has no empty last line.
// With `removeTabs` every TAB is deleted first.
std::vector<std::string> FILETOARRAY(std::string_view text, bool removeTabs = true);

// A query that turns delimited text into a table through a VALUES list:
//   select column1 as a, column2 as b from ( values ('1','2'),('3','4') ) r
// Each line (after the header line when `header`) is split at `delimiter`
// (PARSESTRING) and every value becomes an SQL literal with its apostrophes
// doubled. A column name that is not a plain lower-case identifier is written
// as a quoted identifier. Rows and names are not counted against each other.
std::string CSVTOSQLTABLE(std::string_view text, const std::vector<std::string>& columns,
                          std::string_view delimiter = "\t", bool header = true);
// Lets a braced list of names, {"a", "b"}, choose the overload above.
inline std::string CSVTOSQLTABLE(std::string_view text, std::initializer_list<std::string> columns,
                                 std::string_view delimiter = "\t", bool header = true) {
  return CSVTOSQLTABLE(text, std::vector<std::string>(columns), delimiter, header);
}
// The same with the column names given as a value: an array of texts, or a
// text holding an array literal such as {'sifra','naziv'}. Names that are not
// such an array give the empty text.
std::string CSVTOSQLTABLE(std::string_view text, const Value& columns,
                          std::string_view delimiter = "\t", bool header = true);

}  // namespace didizev
