// A master's books carried into a master made new by the README's commands,
// run as they stand there on the test cluster (the databases' names made the
// test's own), by an owner whose sessions keep another zone than the tills.
#include "brimvel/tests/fixtures/fresh_database.h"
#include "sqlgate/statements.h"
#include "sqlgate/tpostgre.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

namespace brimvel {
namespace {

std::string Source() {
  const char* dir = std::getenv("POS_SOURCE_DIR");
  return dir ? dir : ".";
}

// The README's commands of the carry-over (its indented block), with the
// databases `master`, `master_novi` and `master_star` named `master`,
// `fresh` and `old` instead; "" when the README holds none.
std::string CarryOverCommands(const std::string& master, const std::string& fresh, const std::string& old) {
  std::ifstream in(Source() + "/README.md");
  std::string line, block;
  bool section = false;
  while (std::getline(in, line)) {
    if (line.find("A master's books are carried into a master made new as data.") != std::string::npos)
      section = true;
    else if (section && line.rfind("      ", 0) == 0)
      block += line.substr(6) + "\n";
    else if (section && !block.empty())
      break;
  }
  // A database's name is a word of its own: never a part of a file's name
  // (db/master.load, master-data.sql).
  std::string named;
  const std::regex name(R"(\bmaster(_novi|_star)?\b(?![-.]))");
  auto at = std::sregex_iterator(block.begin(), block.end(), name);
  std::size_t from = 0;
  for (; at != std::sregex_iterator(); ++at) {
    named += block.substr(from, at->position() - from);
    named += (*at)[1] == "_novi" ? fresh : (*at)[1] == "_star" ? old : master;
    from = at->position() + at->length();
  }
  return named + block.substr(from);
}

bool Exec(const sqlgate::ConnParams& params, const std::string& sql) {
  auto pg = sqlgate::TPostGre::New();
  const bool ok = pg->connect(params) && pg->exec(sql);
  pg->disconnect();
  return ok;
}

// The server keeps UTC for the owner who carries the books over (a role of
// the test's own, its sessions' zone set), the tills keep Europe/Belgrade. A
// master of version 6 kept a receipt's time as the till's clock showed it,
// without a zone: carried over, each receipt keeps that time in the tills'
// zone, and its day with it.
TEST(MasterCarryOverTest, AVersion6MastersReceiptsKeepTheTillsTimeOnAServerInAnotherZone) {
  const std::string suffix = std::to_string(::getpid());
  const std::string owner = "prenos_" + suffix, fresh = "master_novi_" + suffix, old = "master_star_" + suffix;
  const sqlgate::ConnParams admin = [] {
    sqlgate::ConnParams p = sqlgate::builtInConnParams();
    for (auto& [key, value] : p)
      if (key == "dbname") value = "postgres";
    return p;
  }();
  // Dropped after the master carried over, which is the owner's (a run
  // failed half-way leaves the new one under its own name).
  struct Leave {
    sqlgate::ConnParams admin;
    std::string fresh, old, owner;
    ~Leave() {
      Exec(admin, "drop database if exists " + fresh + ";");
      Exec(admin, "drop database if exists " + old + ";");
      Exec(admin, "drop role if exists " + owner + ";");
    }
  } leave{admin, fresh, old, owner};
  test::FreshDatabase master{"master_prenos"};
  ASSERT_TRUE(Exec(admin, "create role " + owner + " login superuser; alter role " + owner +
                              " set timezone to 'UTC';"));
  ASSERT_TRUE(master.Make("master.load"));
  ASSERT_TRUE(Exec(master.Params(),
                   "alter table kasa_dok alter column datum type timestamp;"
                   "insert into kasa_dok (kid, baza, objekat, vd, broj, dokid, magacin, datum, iznos) values "
                   "('P6Z', gen_random_uuid(), '011', '255', '000001', '011255000001', '011', "
                   "'2091-12-17 23:30', 440), "
                   "('P6Z', gen_random_uuid(), '011', '255', '000002', '011255000002', '011', "
                   "'2091-12-18 04:00', 480);"));

  const std::string commands = CarryOverCommands(master.Name(), fresh, old);
  ASSERT_NE(commands.find("pg_dump"), std::string::npos) << commands;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QFile::link(QString::fromStdString(Source() + "/db"), dir.filePath("db")));
  QProcess shell;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PGUSER", QString::fromStdString(owner));
  // The client programs of the cluster's own version first, as scripts/pg
  // takes them.
  const char* pgbin = std::getenv("PGBIN");
  const QString bin = pgbin ? pgbin : "/usr/lib/postgresql/15/bin";
  if (QDir(bin).exists()) env.insert("PATH", bin + ":" + env.value("PATH"));
  env.remove("PGTZ");
  env.remove("PGOPTIONS");
  shell.setProcessEnvironment(env);
  shell.setWorkingDirectory(dir.path());
  shell.setProcessChannelMode(QProcess::MergedChannels);
  shell.start("bash", {"-e", "-c", QString::fromStdString(commands)});
  ASSERT_TRUE(shell.waitForFinished(600000));
  ASSERT_EQ(shell.exitCode(), 0) << commands << shell.readAll().toStdString();

  auto carried = sqlgate::TPostGre::New();
  ASSERT_TRUE(carried->connect(master.Params()));
  EXPECT_EQ(sqlgate::PGGET(carried, "select string_agg(dokid || ' ' || to_char(datum at time zone "
                                    "'Europe/Belgrade', 'DD.MM HH24:MI'), ', ' order by dokid) from kasa_dok "
                                    "where kid = 'P6Z';")
                .Text(),
            "011255000001 17.12 23:30, 011255000002 18.12 04:00");
  EXPECT_EQ(sqlgate::PGGET(carried, "select format_type(atttypid, atttypmod) from pg_attribute "
                                    "where attrelid = 'kasa_dok'::regclass and attname = 'datum';")
                .Text(),
            "timestamp with time zone")
      << "not the master made new";
  carried->disconnect();
}

}  // namespace
}  // namespace brimvel
