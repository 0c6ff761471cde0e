/*
 * Shows a web page in a dialog where the user can type an address, stop the load or print. The
 * constructor builds the controls and records each with its anchors; Create then makes them in
 * that order and turns the list into the table that resizing uses. Typed, clicked and passed-in
 * addresses meet in SetUrl, where IsWebAddress decides whether the view loads them. URLVIEW
 * resolves a page code through the database, builds and shows the window, and hands over the
 * address last.
 */
#include "vistel/web/html.h"

#include "didizev/text.h"
#include "didizev/tquery.h"
#include "platform/gui/app.h"
#include "platform/gui/keys.h"
#include "platform/gui/printer.h"
#include "sqlgate/statements.h"

#include <QPrinter>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

namespace vistel {

namespace {

constexpr long kPrintIcon = 145;
constexpr const char* kFont = "8.Arial";

gui::PresParams WithFont(gui::PresParams pp) {
  // Goes last so that it wins over a font the caller passed: with 10.Tahoma in pp the window still
  // gets 8.Arial.
  pp.push_back({gui::Pp::Font, std::string(kFont)});
  return pp;
}

}  // namespace

std::vector<std::string> URLGET(const std::string& code) {
  auto q = didizev::TQuery::New();
  q->Query = "select naziv, sadrzaj\r\nfrom postavke\r\nwhere sifra=$URL;\r\n";
  q->Set("Url", code);
  const sqlgate::ResultRef r = sqlgate::PGUSE(nullptr, q);
  std::vector<std::string> page;
  // A null result or no row leaves page empty, so callers get either no elements or exactly two;
  // URLVIEW relies on that for page[1].
  if (r && r->exist())
    page = {didizev::AllTrim(r->Get("naziv").Text()), didizev::AllTrim(r->Get("sadrzaj").Text())};
  sqlgate::PGCLOSE(r);
  return page;
}

bool IsWebAddress(std::string_view url) {
  const QUrl u(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
  const QString scheme = u.scheme().toLower();
  return u.isValid() && (scheme == "http" || scheme == "https") && !u.host().isEmpty();
}

THtml::THtml(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
             bool visible)
    : TDialog(parent ? parent : gui::AppDesktop(), owner, pos, size, WithFont(std::move(pp)), visible) {
  Title = "Web pregled";
  MinButton = true;
  MaxButton = true;
  Close = [this] { Destroy(); };
  drawingArea()->Resize = [this](gui::Size, gui::Size) { didizev::ONRESIZE(Anchor); };

  EdtUrl = std::make_unique<gui::Sle>(this, nullptr, gui::Point{4, 536}, gui::Size{600, 20},
                                      gui::PresParams{{gui::Pp::Background, -47L}});
  EdtUrl->SetBufferLength(200);
  EdtUrl->SetTabStop(true);
  // Enter navigates; other keys only edit the address.
  EdtUrl->KeyBoard = [this](long key) {
    if (key == gui::Key::Enter) SetUrl(didizev::AllTrim(EdtUrl->GetData()));
  };
  // The first pair places the control, the second sizes it; F stays fixed and R follows the
  // window. Growing from 800x600 to 900x650 moves this field from (4, 536) to (4, 586) and widens
  // it from 600 to 700.
  made_.push_back({EdtUrl.get(), {"XF", "YR"}, {"XR", "YF"}});

  auto icon = [this](gui::Point at, long number) {
    auto i = std::make_unique<TIcon>(this, nullptr, at, gui::Size{24, 24});
    i->SetCaption(number);
    made_.push_back({i.get(), {"XR", "YR"}, {"XF", "YF"}});
    return i;
  };
  IcoGo = icon({608, 536}, ICO_RIGHT);
  IcoGo->Activate = [this](gui::Point, TIcon&) { SetUrl(didizev::AllTrim(EdtUrl->GetData())); };
  IcoStop = icon({636, 536}, ICO_CANCEL);
  IcoStop->Activate = [this](gui::Point, TIcon&) {
    if (auto* v = View()) v->stop();
  };
  IcoPrint = icon({712, 536}, kPrintIcon);
  IcoPrint->Activate = [this](gui::Point, TIcon&) { Print(); };

  Html = std::make_unique<gui::Hosted>(this, nullptr, gui::Point{4, 4}, gui::Size{784, 524},
                                       [](QWidget* p) { return new QWebEngineView(p); });
  Html->SetClassName("WebView");
  Html->SetTabStop(true);
  made_.push_back({Html.get(), {"XF", "YF"}, {"XR", "YR"}});
}

THtml::~THtml() = default;

bool THtml::Create() {
  if (!TDialog::Create()) return false;
  for (const auto& a : made_) a.control->Create();
  Html->Show();
  Anchor = didizev::ANCHORING(made_);
  return true;
}

QWebEngineView* THtml::View() const { return Html ? Html->As<QWebEngineView>() : nullptr; }

void THtml::SetUrl(const std::string& url) {
  // The field is set before the check, so a refused text stays visible while navigated_ keeps the
  // previous address.
  EdtUrl->SetData(url);
  if (!IsWebAddress(url)) return;
  navigated_ = url;
  if (auto* v = View()) v->setUrl(QUrl(QString::fromStdString(url)));
}

void THtml::Print() {
  QWebEngineView* v = View();
  if (!v) return;
  std::shared_ptr<gui::Printer> printer = gui::PrintDialog().Display(this);
  if (!printer) return;
  // The page prints on its own time; the printer lives until it is done.
  auto conn = std::make_shared<QMetaObject::Connection>();
  *conn = QObject::connect(v, &QWebEngineView::printFinished, v, [printer, conn](bool) {
    // Disconnecting releases this lambda and its hold on the printer. conn is shared because the
    // connection exists only after the lambda has been built.
    QObject::disconnect(*conn);
  });
  v->print(&printer->QtPrinter());
}

THtml* URLVIEW(std::string title, std::string url, gui::Window* parent, gui::Window* owner) {
  if (!parent) parent = gui::AppDesktop();
  if (!owner) owner = gui::SetAppWindow();
  // A text without "http" is taken for a page code first.
  if (!url.empty() && url.find("http") == std::string::npos) {
    const auto page = URLGET(url);
    if (!page.empty()) {
      title = page[0];
      url = page[1];
    }
  }
  auto* w = new THtml(parent, owner, {482, 412}, {800, 600}, {}, false);
  w->SetTitle(title);
  // Replaces the constructor's Close, which does not delete the object. The delete waits for the
  // event loop because this lambda is stored in w and would otherwise be destroyed while still
  // running.
  w->Close = [w] {
    w->Destroy();
    QTimer::singleShot(0, [w] { delete w; });
  };
  w->Create();
  didizev::CENTERTOPARENT(*w);
  w->Show();
  gui::SetAppFocus(w);
  if (!url.empty()) w->SetUrl(url);
  return w;
}

}  // namespace vistel
