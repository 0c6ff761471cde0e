// A till database of a test's own, made fresh from db/ (and the demo
// restaurant when asked) on the test cluster and dropped at the end, for
// tests that run the program's own start-up on a connection of its own.
#pragma once

#include "sqlgate/tpostgre.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace brimvel::test {

class FreshDatabase {
 public:
  // prefix: the start of the database's name, which ends in the process id.
  explicit FreshDatabase(const std::string& prefix, bool demo = false)
      : name_(prefix + "_" + std::to_string(getpid())), demo_(demo) {}
  ~FreshDatabase() {
    if (made_) Admin("drop database if exists " + name_ + ";");
  }
  FreshDatabase(const FreshDatabase&) = delete;
  FreshDatabase& operator=(const FreshDatabase&) = delete;

  bool Make() {
    if (!Admin("create database " + name_ + " encoding 'WIN1250' lc_collate 'C' lc_ctype 'C' template template0;"))
      return false;
    made_ = true;
    auto pg = sqlgate::TPostGre::New();
    if (!pg->connect(Params())) return false;
    const std::string db = std::string(std::getenv("POS_SOURCE_DIR")) + "/db/";
    std::ifstream list(db + "kasa.load");
    std::vector<std::string> files;
    for (std::string f; std::getline(list, f);)
      if (!f.empty() && f[0] != '#') files.push_back(f);
    if (demo_) files.push_back("demo.sql");
    for (const std::string& f : files) {
      std::ifstream in(db + f);
      std::stringstream text;
      text << in.rdbuf();
      if (!pg->exec(text.str())) return false;
    }
    return true;
  }
  sqlgate::ConnParams Params() const {
    sqlgate::ConnParams p = sqlgate::builtInConnParams();
    for (auto& [key, value] : p)
      if (key == "dbname") value = name_;
    return p;
  }

 private:
  bool Admin(const std::string& sql) {
    auto pg = sqlgate::TPostGre::New();
    sqlgate::ConnParams p = sqlgate::builtInConnParams();
    for (auto& [key, value] : p)
      if (key == "dbname") value = "postgres";
    return pg->connect(p) && pg->exec(sql);
  }
  std::string name_;
  bool demo_;
  bool made_ = false;
};

}  // namespace brimvel::test
