#include "brimvel/shell/updatecmd.h"

#include "brimvel/shell/records.h"
#include "didizev/value.h"
#include "platform/gui/dialog.h"
#include "update/tupdate.h"

namespace brimvel {

namespace {

// The folder of the running program, opened once for every update of the
// run and for its end; the start-up folder when the system does not tell.
std::shared_ptr<const update::ProgramFolder> ProgramFolder() {
  return update::RunningProgram(SysApp().Get("Path").Text());
}

}  // namespace

update::UpdateContext UpdateContextFor(gui::Dialog* main) {
  update::UpdateContext ctx;
  // The files to compare and replace are those of the running program, not
  // of the folder it was started from.
  ctx.folder = ProgramFolder();
  ctx.path = ctx.folder->Path();
  ctx.libraries = update::RunningLibraries();
  ctx.libraryPath = ctx.libraries->Path();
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

void UpdateCommand(gui::Dialog& main) { update::UPDATE(UpdateContextFor(&main)); }

std::function<std::string()> PlayListFromServer() {
  update::UpdateContext ctx;
  update::ReadUpdateSettings(ctx);
  return [ctx, workstation = SysApp().Get("WsId").Text()] { return update::FetchPlayList(ctx, workstation); };
}

void InstallUpdateAtExit(long exitCode) {
  if (exitCode == -1) update::RUNUPDATESCRIPT(*ProgramFolder(), nullptr, update::RunningLibraries().get());
}

}  // namespace brimvel
