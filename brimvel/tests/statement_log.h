// The statements one connection sent, read from the test cluster's server log
// (scripts/pg writes it to server.log in the cluster's folder, PGHOST). A
// connection is logged when it is opened with LoggedParams; its statements
// are found by the server process that ran them.
#pragma once

#include "sqlgate/tpostgre.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace brimvel::test {

class StatementLog {
 public:
  // From the log's present end on.
  StatementLog() : path_(std::string(std::getenv("PGHOST") ? std::getenv("PGHOST") : "") + "/server.log") {
    std::ifstream in(path_, std::ios::ate);
    start_ = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  }
  bool Readable() const { return start_ >= 0; }

  // `params` with every statement of the connection written to the log.
  static sqlgate::ConnParams LoggedParams(sqlgate::ConnParams params) {
    params.emplace_back("options", "-c log_statement=all");
    return params;
  }

  // The statements the server process `pid` began since the log was marked,
  // in their order, each with its text's first line (simple and extended
  // protocol alike: "statement: ..." and "execute <unnamed>: ...").
  std::vector<std::string> Of(int pid) const {
    std::ifstream in(path_);
    in.seekg(start_);
    const std::string mark = "[" + std::to_string(pid) + "] LOG:  ";
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      const auto at = line.find(mark);
      if (at == std::string::npos) continue;
      const std::string what = line.substr(at + mark.size());
      if (what.rfind("statement: ", 0) == 0 || what.rfind("execute ", 0) == 0) out.push_back(what);
    }
    return out;
  }

 private:
  std::string path_;
  std::streamoff start_ = -1;
};

}  // namespace brimvel::test
