// The standard and Qt headers that most files of the project include,
// compiled once per target (pos_precompile in cmake/pos.cmake) instead of
// once per file. Qt's headers are taken only by targets that link Qt.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#if __has_include(<QWidget>)
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#endif
