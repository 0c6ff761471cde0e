// The web-page window: address checks, the page lookup in postavke, the
// window's controls and a page served from this process.
#include "platform/gui/app.h"
#include "platform/gui/keys.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"
#include "vistel/web/tests/stage_watch.h"
#include "vistel/web/html.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEngineView>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace vistel {
namespace {

// The web engine wants shared GL contexts before the application exists and,
// run as root in a container, no sandbox.
const bool kWebEngineReady = [] {
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  return true;
}();

TEST(WebAddress, OnlyHttpAndHttpsOfAnyCase) {
  struct Case {
    const char* url;
    bool web;
  };
  const Case cases[] = {
      {"http://example.com/", true},  {"HTTPS://Example.com/a?b=1", true},
      {"Http://127.0.0.1:8080", true}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},  {"ftp://example.com", false},
      {"MENI", false},                 {"", false},
      {"http://", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
}

class UrlGetTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    ASSERT_TRUE(pg->exec("begin;"));
    ASSERT_TRUE(pg->exec("insert into postavke (sifra, naziv, sadrzaj) values "
                         "('T12MENI', '  Jelovnik  ', ' http://127.0.0.1/meni '), "
                         "('T12 x''y', 'Navodnik', 'http://q');"));
  }
  void TearDown() override {
    pg->exec("rollback;");
    PgTest::TearDown();
  }
};

TEST_F(UrlGetTest, FindsTheTrimmedPageByItsCode) {
  EXPECT_EQ(URLGET("T12MENI"), (std::vector<std::string>{"Jelovnik", "http://127.0.0.1/meni"}));
  EXPECT_EQ(URLGET("T12 x'y"), (std::vector<std::string>{"Navodnik", "http://q"}));
  EXPECT_TRUE(URLGET("T12NEMA").empty());
  EXPECT_TRUE(URLGET("x' or ''='").empty());  // a quote stays inside the literal
  EXPECT_TRUE(boxes.errors.empty());
}

TEST(UrlGet, WithoutAConnectionFindsNothing) {
  sqlgate::testing::BoxRecorder boxes;
  sqlgate::oPg = nullptr;
  EXPECT_TRUE(URLGET("T12MENI").empty());
}

class HtmlTest : public UrlGetTest {
 protected:
  void SetUp() override {
    TestApp();
    UrlGetTest::SetUp();
  }
  void TearDown() override {
    for (THtml* w : opened) delete w;
    UrlGetTest::TearDown();
  }
  THtml* Open(std::string title, std::string url) {
    THtml* w = URLVIEW(std::move(title), std::move(url));
    opened.push_back(w);
    return w;
  }
  std::vector<THtml*> opened;
};

TEST_F(HtmlTest, AddressesCodesAndTheAddressField) {
  struct Case {
    const char* title;
    const char* url;
    const char* wantTitle;
    const char* wantField;
    const char* wantNavigated;
  };
  const Case cases[] = {
      {"Vesti", "http://127.0.0.1:9/vesti", "Vesti", "http://127.0.0.1:9/vesti", "http://127.0.0.1:9/vesti"},
      {"x", "T12MENI", "Jelovnik", "http://127.0.0.1/meni", "http://127.0.0.1/meni"},
      {"Nema", "T12NEMA", "Nema", "T12NEMA", ""},  // the code stays, nothing loads
      {"Prazno", "", "Prazno", "", ""},
      // Capitals fail the "http" test and are looked up first; the address
      // still loads, as its scheme is http in any case.
      {"Veliko", "HTTP://127.0.0.1:9/", "Veliko", "HTTP://127.0.0.1:9/", "HTTP://127.0.0.1:9/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    THtml* w = Open(c.title, c.url);
    EXPECT_EQ(w->Title, c.wantTitle);
    EXPECT_EQ(w->EdtUrl->GetData(), c.wantField);
    EXPECT_EQ(w->Navigated(), c.wantNavigated);
    EXPECT_TRUE(w->IsVisible());
  }

  // Typing edits; Enter navigates to the trimmed text.
  THtml* w = opened.back();
  w->EdtUrl->SetData("  http://127.0.0.1:9/drugo ");
  w->EdtUrl->HandleKey('x');
  EXPECT_EQ(w->Navigated(), "HTTP://127.0.0.1:9/");
  w->EdtUrl->HandleKey(gui::Key::Enter);
  EXPECT_EQ(w->Navigated(), "http://127.0.0.1:9/drugo");
  w->EdtUrl->SetData("file:///etc/passwd");
  w->IcoGo->Activate({0, 0}, *w->IcoGo);
  EXPECT_EQ(w->Navigated(), "http://127.0.0.1:9/drugo");
}

TEST_F(HtmlTest, OwnFontAddedAndControlsFollowTheWindowsGrowth) {
  THtml w(nullptr, nullptr, {0, 0}, {800, 600}, {{gui::Pp::Font, std::string("10.Tahoma")}});
  ASSERT_TRUE(w.Create());
  EXPECT_EQ(w.FontCompoundName(), "8.Arial");
  w.SetSize({900, 650});
  EXPECT_EQ(w.IcoGo->CurrentPos(), (gui::Point{708, 586}));
  EXPECT_EQ(w.IcoPrint->CurrentPos(), (gui::Point{812, 586}));
  EXPECT_EQ(w.EdtUrl->CurrentPos(), (gui::Point{4, 586}));
  EXPECT_EQ(w.EdtUrl->CurrentSize(), (gui::Size{700, 20}));
  EXPECT_EQ(w.Html->CurrentPos(), (gui::Point{4, 4}));
  EXPECT_EQ(w.Html->CurrentSize(), (gui::Size{884, 574}));
}

// Serves one page to every request.
class OnePageServer : public QTcpServer {
 public:
  explicit OnePageServer(QByteArray body) : body_(std::move(body)) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          s->readAll();
          s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                   QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
          s->disconnectFromHost();
        });
      }
    });
  }

 private:
  QByteArray body_;
};

TEST_F(HtmlTest, LoadsALocalPage) {
  OnePageServer server("<html><head><title>Dnevni meni</title></head><body>Supa</body></html>");
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const std::string url = "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/";
  THtml w(nullptr, nullptr, {0, 0}, {800, 600});
  ASSERT_TRUE(w.Create());
  w.Show();
  QSignalSpy loaded(w.View(), &QWebEngineView::loadFinished);
  w.SetUrl(url);
  ASSERT_TRUE(loaded.wait(20000) || !loaded.isEmpty()) << "the page did not load within 20 s";
  EXPECT_TRUE(loaded.first().at(0).toBool());
  EXPECT_EQ(w.View()->title(), "Dnevni meni");
}

// The engine's renderers: forked by its zygotes, the children of this
// process, which themselves wait for this process's end.
int Renderers() {
  const auto parents = testing::ProcessParents();
  const auto children =
      std::count_if(parents.begin(), parents.end(), [](const auto& p) { return p.second == getpid(); });
  return static_cast<int>(testing::Descendants(getpid(), parents).size() - children);
}

// Ends the application, and with it the web engine, for good: the last test of
// this program.
TEST_F(HtmlTest, TheEngineEndsWithTheApplicationRenderersAndAll) {
  OnePageServer server("<html><body>Supa</body></html>");
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  THtml* w = Open("Meni", "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/");
  QSignalSpy loaded(w->View(), &QWebEngineView::loadFinished);
  ASSERT_TRUE(loaded.wait(20000) || !loaded.isEmpty()) << "the page did not load within 20 s";
  ASSERT_GT(Renderers(), 0) << "the page has no renderer process";

  w->Close();  // as the user closes it: the window goes, its view later
  opened.clear();
  QCoreApplication::sendPostedEvents();
  EndTestApp();
  // The zygote ends the renderer on the engine's word and reaps it soon after.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Renderers() > 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Renderers(), 0) << "a renderer outlived the engine by 10 s";
}

}  // namespace
}  // namespace vistel
