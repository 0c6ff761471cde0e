/*
 * Reads and writes whole files through POSIX descriptors, makes new files that are renamed into
 * place, and builds an SQL query from delimited text. Failures come back as false or an empty
 * text. NewFile follows a fixed course: the constructor makes the file, Write and Close fill it,
 * and Rename moves it once its identity has been checked. For the query, FILETOARRAY cuts the
 * lines, PARSESTRING cuts the values, and sqlLiteral and sqlName put them into SQL form.
 */
#include "didizev/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "didizev/expr.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "didizev/value.h"

namespace didizev {
namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and tells whether the close (which may flush) succeeded.
  bool close() {
    int fd = fd_;
    // Cleared before closing so that the destructor does not close the same number again, which by
    // then may belong to another file.
    fd_ = -1;
    return ::close(fd) == 0;
  }

private:
  int fd_;
};

// Writes every byte; false when a write fails.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A value from outside as an SQL text literal.
std::string sqlLiteral(std::string_view value) { return QUOTELITERAL(StrTran(value, "'", "''")); }

// Capitals fail the test too, so Naziv gets quoted; servers that fold unquoted names would
// otherwise change its case.
bool isPlainIdentifier(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// A column name as it can stand in the query: plain lower-case names as they
// are, every other one as a quoted identifier.
std::string sqlName(std::string_view name) {
  return isPlainIdentifier(name) ? std::string(name) : QUOTEDOUBLE(StrTran(name, "\"", "\"\""));
}

}  // namespace

std::string FILELOAD(const std::string& fileName) {
  FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return {};
  std::string content;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n == 0) return content;
    if (n < 0) {
      if (errno == EINTR) continue;
      // An error midway drops what was read so far, so a partial content is never returned.
      return {};
    }
    content.append(buf, static_cast<std::size_t>(n));
  }
}

bool FILESAVE(const std::string& fileName, std::string_view content) {
  FileDescriptor fd(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  // The close counts towards the result because some write errors show up only there. After a
  // failed write the file keeps the part already written; its old content went with O_TRUNC.
  return fd.get() >= 0 && WriteAll(fd.get(), content) && fd.close();
}

// With AT_FDCWD the *at calls treat the name as an ordinary path.
NewFile::NewFile(const std::string& fileName) : NewFile(AT_FDCWD, fileName) {}

NewFile::NewFile(int folder, const std::string& name) : folder_(folder), name_(name) {
  ::unlinkat(folder_, name_.c_str(), 0);
  // The result of the removal above needs no check: if anything still stands at the name, O_EXCL
  // makes this open fail.
  fd_ = ::openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  // The file stays open until it is renamed, so its inode number is never
  // freed meanwhile: a file made at its name after the writing closed could
  // otherwise get the same number and pass for it.
  held_ = fd_ >= 0 ? ::fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1;
  // If the second descriptor cannot be had, the first is closed too, so Opened tells about both.
  if (held_ < 0) Close();
}

// Device and inode number together identify a file, whatever name leads to it.
bool NewFile::HeldAt(const std::string& path) const {
  struct stat own {}, there {};
  return held_ >= 0 && ::fstat(held_, &own) == 0 &&
         ::fstatat(folder_, path.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(there.st_mode) &&
         there.st_dev == own.st_dev && there.st_ino == own.st_ino;
}

bool NewFile::Rename(const std::string& to) {
  const bool moved = HeldAt(name_) && ::renameat(folder_, name_.c_str(), folder_, to.c_str()) == 0;
  const bool held = moved && HeldAt(to);
  if (moved && !held) ::unlinkat(folder_, to.c_str(), 0);
  // Runs on failure as well, so a second Rename always answers false. A file that was not moved
  // stays under its own name.
  Release();
  return held;
}

void NewFile::Release() {
  if (held_ >= 0) ::close(std::exchange(held_, -1));
}

NewFile::~NewFile() {
  Close();
  Release();
}

bool NewFile::Write(std::string_view bytes) { return fd_ >= 0 && WriteAll(fd_, bytes); }

bool NewFile::Close() {
  const int fd = std::exchange(fd_, -1);
  return fd >= 0 && ::close(fd) == 0;
}

bool FILEDELETE(const std::string& fileName) {
  return ::unlink(fileName.c_str()) == 0;
}

bool FILECOPY(const std::string& source, const std::string& target) {
  std::error_code error;
  // The error_code form reports file-system errors through `error` instead of throwing.
  return std::filesystem::copy_file(source, target,
                                    std::filesystem::copy_options::overwrite_existing, error) &&
         !error;
}

std::vector<std::string> FILETOARRAY(std::string_view text, bool removeTabs) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      // A moved-from string has no specified content, so it is emptied before the next line is
      // gathered.
      line.clear();
    } else if (!(removeTabs && c == '\t')) {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string CSVTOSQLTABLE(std::string_view text, const std::vector<std::string>& columns,
                          std::string_view delimiter, bool header) {
  std::string query = "select ";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) query += ", ";
    // Relies on the server naming the columns of a VALUES list column1, column2 and so on, as
    // PostgreSQL does.
    query += "column" + std::to_string(i + 1) + " as " + sqlName(columns[i]);
  }
  query += " from ( values ";
  std::vector<std::string> lines = FILETOARRAY(text, false);
  for (std::size_t i = header ? 1 : 0; i < lines.size(); ++i) {
    if (i > (header ? 1u : 0u)) query += ",";
    query += "(";
    std::vector<std::string> values = PARSESTRING(lines[i], delimiter);
    for (std::size_t v = 0; v < values.size(); ++v) query += (v > 0 ? "," : "") + sqlLiteral(values[v]);
    query += ")";
  }
  return query + " ) r";
}

std::string CSVTOSQLTABLE(std::string_view text, const Value& columns, std::string_view delimiter,
                          bool header) {
  Value list = columns;
  // Evaluated without a data set, so a text that reads a field fails, turns into NIL and ends in
  // the empty result below.
  if (list.IsText()) list = EvalText(list.Text()).value_or(Value());
  if (!list.IsArray()) return {};
  std::vector<std::string> names;
  for (const Value& name : *list.AsArray()) {
    if (!name.IsText()) return {};
    names.push_back(name.Text());
  }
  return CSVTOSQLTABLE(text, names, delimiter, header);
}

}  // namespace didizev
