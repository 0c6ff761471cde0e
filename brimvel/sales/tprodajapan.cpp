#include "brimvel/sales/tprodajapan.h"

namespace brimvel {

TProdajaPan::TProdajaPan(gui::Window* parent, gui::Window* owner, std::optional<gui::Point> pos,
                         std::optional<gui::Size> size, gui::PresParams pp, bool visible)
    : gui::Static(parent, owner, pos.value_or(gui::Point{500, 200}), size.value_or(gui::Size{492, 272}),
                  std::move(pp), visible) {}

TProdajaPan::~TProdajaPan() = default;

bool TProdajaPan::Create() { return gui::Static::Create(); }
void TProdajaPan::OnFormLoad() {}
void TProdajaPan::InitData() {}
void TProdajaPan::LoadHdr() {}
void TProdajaPan::LoadGrp(const std::string&) {}
void TProdajaPan::LoadArt(const std::string&, const std::string&) {}
void TProdajaPan::HdrSet() {}
void TProdajaPan::HdrClick(PanButton&, const std::string&) {}
void TProdajaPan::GrpClick(PanButton&, const std::string&, const std::string&) {}
void TProdajaPan::ArtClick(PanButton&, const std::string&) {}
int TProdajaPan::DerefId(std::string_view) { return 0; }

}  // namespace brimvel
