/*
 * Asks the user for a path: Open and SaveAs differ only in the flag they hand to Run, which
 * returns the installed Answerer's reply or else shows Qt's file dialog.
 */
#include "platform/gui/filedialog.h"

#include "platform/gui/msgbox.h"
#include "platform/gui/window.h"

#include <QFileDialog>
#include <QStringList>

namespace gui {

std::optional<std::string> FileDialog::Open(Window* parent, const std::string& start) const {
  return Run(parent, start, false);
}

std::optional<std::string> FileDialog::SaveAs(Window* parent, const std::string& start) const {
  return Run(parent, start, true);
}

std::optional<std::string> FileDialog::Run(Window* parent, const std::string& start,
                                           bool save) const {
  if (Answerer* a = CurrentAnswerer()) return a->ChooseFile({Title, FileFilters, start, save});
  QStringList filters;
  // The pair {"Images", "*.png"} becomes "Images (*.png)"; Qt takes the pattern from the
  // parentheses and expects ";;" between entries.
  for (const auto& [name, pattern] : FileFilters)
    filters << QString::fromStdString(name + " (" + pattern + ")");
  QWidget* w = parent ? parent->Widget() : nullptr;
  const QString title = QString::fromStdString(Title);
  const QString dir = QString::fromStdString(start);
  const QString filter = filters.join(";;");
  const QString path = save ? QFileDialog::getSaveFileName(w, title, dir, filter)
                            : QFileDialog::getOpenFileName(w, title, dir, filter);
  // Qt reports a cancelled dialog as an empty path.
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

}  // namespace gui
