// The hall's commands on a table's orders: payment and the fiscal receipt,
// the final-bill slip, the house account and meal voucher, deleting an
// order, moving orders and taking over tables, and the background-music play
// list with its player.
#include "brimvel/hall/treon.h"

namespace brimvel {

void TReon::Naplata() {}

void TReon::Fiskalni(const std::string& /*dokId*/, const didizev::Value& /*payData*/) {}

void TReon::Report(const std::string& /*dokId*/) {}

void TReon::PorRk() {}

void TReon::PorStorno() {}

void TReon::PorPrenesi(gui::Window* /*button*/) {}

void TReon::PorNaSto(long /*reon*/, long /*sto*/, long /*count*/, const didizev::Decimal& /*amount*/,
                     const std::string& /*moveList*/) {}

void TReon::SmePrenesi(gui::Window* /*label*/, gui::Point /*pos*/) {}

void TReon::SmeIzvrsi(const SmenaEntry& /*entry*/) {}

void TReon::PlayLista() {}

void TReon::MakePlayer() {}

}  // namespace brimvel
