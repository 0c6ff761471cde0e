// The replies' rows at their bounds: values taken from the devices'
// protocols and from the columns that store them, written here as numbers
// (never made from the rows themselves), each put into a clean reply of its
// family and read through the family's own check. A row whose range drifts
// from its protocol or its column fails one of these, where damage made from
// the same row could not show it.
//
// The columns: a daily report's number is kasa_report.broj (integer, up to
// 2147483647); an amount in hundredths is stored in numeric(14,2) (up to
// 99,999,999,999,999 hundredths). The protocols: a framed flag is "1", "T"
// or "P" (true) or "0" or "F" (false); a PosNet error code lies in 0 to 255
// and its receipt-open flag is 0 or 1; a day's totals of payment kinds and
// tax groups may be below 0 (the day's returns), an amount paid or due never.
#include "brimvel/fiscal/drivers/fphcp_codec.h"
#include "brimvel/fiscal/drivers/fphcp_schema.h"
#include "brimvel/fiscal/drivers/fpposnet_frame.h"
#include "brimvel/fiscal/drivers/fpposnet_replies.h"
#include "brimvel/fiscal/drivers/framedreplies.h"
#include "brimvel/fiscal/drivers/hcpmessages.h"
#include "brimvel/fiscal/drivers/tests/posnet_device.h"
#include "didizev/texthelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brimvel::testing {
namespace {

enum class Family { Framed, PosNet, HcpNet, HcpSerial };

// Clean replies as the devices write them.
// Framed: the reply's data, fields split at ",".
const std::map<std::string, std::string> kFramed = {
    {"76", "1,2,162000,90000"},                  // open, lines, total, paid
    {"110", "100,200,300,0,0"},                  // FP600, GP Galeb: cash, card, cheque, -, -
    {"110 Galeb", "100,0,200,300,0"},            // cash, -, card, cheque, -
    {"110 GP Galeb 350", "100,0,200,300,0,0"},   // cash, -, card, cheque, -, -
    {"65", "P,100,200,300"},                     // DP25: -, cash, cheque, card
    {"64", "41,0,0,0,0,0,0,0,0,0,05-01-25"},     // the number, nine numbers, the date
    {"69", "41,12345,12345,0,0,0,0,0,0,0,0"},    // the number, the total, groups 0 to 8
};
// PosNet: the reply's code and fields, a number closed by US or TAB, a text
// by LF.
const std::map<std::string, std::string> kPosNet = {
    {"#Z", "#Z*e\n0\x1F"},
    {"*u", "*u27598\t"},
    {"*i", "*i1\x1F" "0\x1F" "27598\x1F"},
    {"$t", "$t12345\x1F" "0\x1F" "-500\x1F" "0\x1F" "0\x1F" "0\x1F" "0\x1F" "0\x1F" "0\x1F"},
    {"$j", "$j0\x1F" "41\x1F"},
    {"$c", "$c24\x1F" "3\x1F" "5\x1F" "14\x1F" "7\x1F" "30\x1F"},
};
// HCP network: the element, its attributes in the order of the row.
const std::map<std::string, std::string> kHcpNet = {
    {"ROOT", "<ROOT><E NUMBER='0' DESCRIPTION='OK'/></ROOT>"},
    {"STANJE_RACUNA", "<STANJE_RACUNA MEDJUZBIR='27598'/>"},
    {"ARTICAL", "<ARTICAL><A PLU='1' DESC='Caj' VAT='2' PRC='12035'/></ARTICAL>"},
};
// HCP serial: each field's width in bytes and its value.
struct Binary {
  std::vector<int> widths;
  std::vector<std::uint64_t> values;
};
const std::map<std::string, Binary> kHcpSerial = {
    {"38", {{8, 8, 4, 8, 8, 8, 4, 1}, {27598, 27598, 1, 0, 0, 0, 0, 0}}},
    {"56", {{4, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}, {41, 12345, 0, 0, 0, 0, 0, 0, 0, 0, 12345, 0, 0}}},
};

// The reply with its field n (from 1) written as `value`, read through its
// family's check.
bool Read(Family family, const std::string& reply, std::size_t n, const std::string& value) {
  switch (family) {
    case Family::Framed: {
      std::vector<std::string> fields = didizev::PARSESTRING(kFramed.at(reply), ",");
      fields.at(n - 1) = value;
      std::string data = fields[0];
      for (std::size_t i = 1; i < fields.size(); ++i) data += "," + fields[i];
      return framed::ReadReply(reply, data).has_value();
    }
    case Family::PosNet: {
      const std::string body = PosNetWithField(kPosNet.at(reply), n - 1, value);
      return PosNetCheckReply(SchemaOf(PosNetReplies(), reply), PosNetMsgFields(PosNetTestFrame(body))).has_value();
    }
    case Family::HcpNet: {
      std::string xml = kHcpNet.at(reply);
      std::size_t from = 0;
      for (std::size_t i = 0; i < n; ++i) from = xml.find("='", from) + 2;
      xml.replace(from, xml.find('\'', from) - from, value);
      const auto read = hcp::CheckedElements(hcp::Reply(xml), reply);
      return read && !read->empty();
    }
    case Family::HcpSerial: {
      Binary b = kHcpSerial.at(reply);
      b.values.at(n - 1) = std::stoull(value);
      std::string data;
      for (std::size_t i = 0; i < b.widths.size(); ++i) data += hcp::NumToByte(b.widths[i], b.values[i]);
      return hcp::CheckReply(SchemaOf(hcp::ReplySchemas(), reply), data).has_value();
    }
  }
  return false;
}

const char* Name(Family f) {
  switch (f) {
    case Family::Framed: return "framed";
    case Family::PosNet: return "PosNet";
    case Family::HcpNet: return "HCP network";
    case Family::HcpSerial: return "HCP serial";
  }
  return "";
}

TEST(ReplyBounds, EachFieldIsReadUpToItsProtocolAndItsColumnAndNoFurther) {
  using F = Family;
  const struct {
    Family family;
    const char* reply;
    std::size_t field;
    const char* value;
    bool read;
  } rows[] = {
      // A daily report's number, up to the integer column.
      {F::Framed, "64", 1, "2147483647", true},
      {F::Framed, "64", 1, "2147483648", false},
      {F::Framed, "69", 1, "2147483647", true},
      {F::Framed, "69", 1, "2147483648", false},
      {F::PosNet, "$j", 2, "2147483647", true},
      {F::PosNet, "$j", 2, "2147483648", false},
      {F::HcpSerial, "56", 1, "2147483647", true},
      {F::HcpSerial, "56", 1, "2147483648", false},
      // The PosNet error code: 0 done, above 0 refused, up to 255; no printer
      // writes one below 0.
      {F::PosNet, "#Z", 2, "0", true},
      {F::PosNet, "#Z", 2, "-1", false},
      {F::PosNet, "#Z", 2, "-0", false},
      {F::PosNet, "#Z", 2, "255", true},
      {F::PosNet, "#Z", 2, "256", false},
      // The open flag: its words, and no other.
      {F::Framed, "76", 1, "1", true},
      {F::Framed, "76", 1, "T", true},
      {F::Framed, "76", 1, "P", true},
      {F::Framed, "76", 1, "0", true},
      {F::Framed, "76", 1, "F", true},
      {F::Framed, "76", 1, "N", false},
      // The framed state's count of sales: a field the device does not use,
      // read where it is given, none where it comes empty.
      {F::Framed, "76", 2, "", true},
      {F::Framed, "76", 2, "0", true},
      {F::Framed, "76", 2, "-1", false},
      {F::Framed, "76", 2, "ab", false},
      {F::PosNet, "*i", 1, "0", true},
      {F::PosNet, "*i", 1, "1", true},
      {F::PosNet, "*i", 1, "N", false},
      {F::PosNet, "*i", 1, "2", false},
      {F::PosNet, "*i", 1, "-1", false},
      // Amounts up to numeric(14,2); paid and due never below 0, a receipt's
      // total and the day's totals below 0 down to the column's least.
      {F::Framed, "76", 3, "99999999999999", true},
      {F::Framed, "76", 3, "100000000000000", false},
      {F::Framed, "76", 3, "-99999999999999", true},
      {F::Framed, "76", 3, "-100000000000000", false},
      {F::Framed, "76", 4, "0", true},
      {F::Framed, "76", 4, "-1", false},
      {F::Framed, "76", 4, "99999999999999", true},
      {F::Framed, "76", 4, "100000000000000", false},
      {F::Framed, "69", 2, "-99999999999999", true},
      {F::Framed, "69", 2, "-100000000000000", false},
      {F::Framed, "69", 11, "99999999999999", true},
      {F::Framed, "69", 11, "100000000000000", false},
      {F::Framed, "110", 1, "99999999999999", true},
      {F::Framed, "110", 1, "100000000000000", false},
      {F::PosNet, "*u", 1, "99999999999999", true},
      {F::PosNet, "*u", 1, "100000000000000", false},
      {F::PosNet, "*u", 1, "-1", false},
      {F::PosNet, "*i", 3, "99999999999999", true},
      {F::PosNet, "*i", 3, "100000000000000", false},
      {F::PosNet, "*i", 3, "-1", false},
      {F::PosNet, "$t", 9, "-99999999999999", true},
      {F::PosNet, "$t", 9, "-100000000000000", false},
      {F::PosNet, "$t", 1, "99999999999999", true},
      {F::PosNet, "$t", 1, "100000000000000", false},
      {F::HcpNet, "STANJE_RACUNA", 1, "99999999999999", true},
      {F::HcpNet, "STANJE_RACUNA", 1, "100000000000000", false},
      {F::HcpNet, "STANJE_RACUNA", 1, "-1", false},
      {F::HcpNet, "ARTICAL", 4, "99999999999999", true},
      {F::HcpNet, "ARTICAL", 4, "100000000000000", false},
      {F::HcpSerial, "38", 1, "99999999999999", true},
      {F::HcpSerial, "38", 1, "100000000000000", false},
      {F::HcpSerial, "56", 11, "99999999999999", true},
      {F::HcpSerial, "56", 11, "100000000000000", false},
      // A day's cheque and card totals below 0 (returns) on every layout.
      {F::Framed, "110", 2, "-20000", true},
      {F::Framed, "110", 3, "-20000", true},
      {F::Framed, "110 Galeb", 3, "-20000", true},
      {F::Framed, "110 Galeb", 4, "-20000", true},
      {F::Framed, "110 GP Galeb 350", 3, "-20000", true},
      {F::Framed, "110 GP Galeb 350", 4, "-20000", true},
      {F::Framed, "65", 2, "-20000", true},
      {F::Framed, "65", 3, "-20000", true},
      {F::Framed, "65", 4, "-20000", true},
      {F::Framed, "65", 4, "-99999999999999", true},
      {F::Framed, "65", 4, "-100000000000000", false},
      // The service's status number as written: its value counts.
      {F::HcpNet, "ROOT", 1, "00", true},
      {F::HcpNet, "ROOT", 1, "+0", true},
      {F::HcpNet, "ROOT", 1, " 0", true},
      {F::HcpNet, "ROOT", 1, "-1", false},
      // The PosNet clock: year in the century, month, day, hour, minute, second.
      {F::PosNet, "$c", 1, "99", true},
      {F::PosNet, "$c", 1, "100", false},
      {F::PosNet, "$c", 2, "0", false},
      {F::PosNet, "$c", 2, "12", true},
      {F::PosNet, "$c", 2, "13", false},
      {F::PosNet, "$c", 3, "31", true},
      {F::PosNet, "$c", 3, "32", false},
      {F::PosNet, "$c", 4, "23", true},
      {F::PosNet, "$c", 4, "24", false},
      {F::PosNet, "$c", 5, "59", true},
      {F::PosNet, "$c", 5, "60", false},
      {F::PosNet, "$c", 6, "59", true},
      {F::PosNet, "$c", 6, "60", false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(Read(r.family, r.reply, r.field, r.value), r.read)
        << Name(r.family) << " \"" << r.reply << "\" field " << r.field << " = \"" << r.value << "\"";
}

// Every PosNet number field is read by one rule, whatever the reply: a value
// written with zeros ahead of it, with a "+" or with blanks around it is the
// same value (the printer's manual writes "+000027598"), and any other form
// is no reading of the reply; a "-" only where the field can fall below 0.
// The forms are tried with the value 1, which every field can hold.
TEST(ReplyBounds, EveryPosNetNumberFieldReadsTheSameFormsAlike) {
  const struct {
    const char* reply;
    std::size_t field;  // from 1
    bool belowZero;
  } fields[] = {{"#Z", 2, false}, {"*u", 1, false}, {"*i", 1, false}, {"*i", 3, false},
                {"$t", 1, true},  {"$t", 9, true},  {"$j", 2, false}, {"$c", 1, false},
                {"$c", 2, false}, {"$c", 3, false}, {"$c", 4, false}, {"$c", 5, false},
                {"$c", 6, false}};
  const char* const ones[] = {"1", "01", "000000000001", "+1", "+000000001", " 1", "1 "};
  const char* const damaged[] = {"1a", "a1", "++1", "+-1", "1.", "1,0", "0x1", "1 1", "", "+", "-+1"};
  for (const auto& f : fields) {
    const auto read = [&f](const std::string& value) -> std::optional<didizev::Decimal> {
      const std::string body = PosNetWithField(kPosNet.at(f.reply), f.field - 1, value);
      const auto checked =
          PosNetCheckReply(SchemaOf(PosNetReplies(), f.reply), PosNetMsgFields(PosNetTestFrame(body)));
      if (!checked) return std::nullopt;
      return checked->Number(f.field - 1);
    };
    SCOPED_TRACE(std::string(f.reply) + " field " + std::to_string(f.field));
    for (const char* one : ones) EXPECT_EQ(read(one), didizev::Decimal(1)) << '"' << one << '"';
    for (const char* bad : damaged) EXPECT_EQ(read(bad), std::nullopt) << '"' << bad << '"';
    EXPECT_EQ(read("-1"), f.belowZero ? std::optional(didizev::Decimal(-1)) : std::nullopt);
  }
}

}  // namespace
}  // namespace brimvel::testing
