// The file dialog: the user picks a file to open or a name to save under.
// Goes through the Answerer when one is installed (msgbox.h).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gui {

class Window;

class FileDialog {
 public:
  std::string Title;
  std::vector<std::pair<std::string, std::string>> FileFilters;  // {name, "*.png"}

  // The chosen path, or nothing when the user cancels.
  std::optional<std::string> Open(Window* parent, const std::string& start = {}) const;
  std::optional<std::string> SaveAs(Window* parent, const std::string& start = {}) const;

 private:
  std::optional<std::string> Run(Window* parent, const std::string& start, bool save) const;
};

}  // namespace gui
