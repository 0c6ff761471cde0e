/*
 * Passes text between UTF-8 strings and Qt's clipboard; a clipboard that holds no text reads as an
 * empty string.
 */
#include "platform/gui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace gui {

void ClipboardPut(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string ClipboardGet() { return QGuiApplication::clipboard()->text().toStdString(); }

void ClipboardClear() { QGuiApplication::clipboard()->clear(); }

}  // namespace gui
