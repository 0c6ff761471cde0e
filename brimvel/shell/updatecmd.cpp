#include "brimvel/shell/updatecmd.h"

#include "brimvel/shell/records.h"
#include "brimvel/shell/tmain.h"
#include "didizev/value.h"
#include "update/tupdate.h"

namespace brimvel {

update::UpdateContext UpdateContextFor(TMain* main) {
  update::UpdateContext ctx;
  ctx.path = SysApp().Get("Path").Text();
  const didizev::Value ident = SysApp().Get("Ident");
  if (ident.IsArray() && ident.AsArray()->size() >= 3) {
    ctx.edition = didizev::Var2Char((*ident.AsArray())[1]);
    ctx.version = didizev::Var2Char((*ident.AsArray())[2]);
  }
  ctx.app = main;
  update::ReadUpdateSettings(ctx);
  if (main) ctx.endProgram = [main] { main->SetModalResult(-1L); };
  return ctx;
}

void UpdateCommand(TMain& main) { update::UPDATE(UpdateContextFor(&main)); }

std::string PlayListFromServer() {
  update::UpdateContext ctx;
  update::ReadUpdateSettings(ctx);
  if (ctx.server.rfind("https://", 0) != 0) return {};
  return update::URLLOAD(ctx.server + "/PlayList.php?hid=" + SysApp().Get("WsId").Text(), ctx.caFile);
}

void InstallUpdateAtExit(long exitCode) {
  if (exitCode == -1) update::RUNUPDATESCRIPT(SysApp().Get("Path").Text());
}

}  // namespace brimvel
