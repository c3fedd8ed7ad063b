// The code page conversions over any bytes and any UTF-16 units, in each ANSI code page the shell
// may choose. A single-byte code page gives one unit for each byte and one byte for each unit, and
// its bytes come back unchanged through UTF-16; a unit it lacks becomes "?". A double-byte code
// page gives at most one unit for each byte and at most two bytes for each unit. The case mapping
// keeps the length and is done after one pass.
#include <map>
#include <memory>

#include "FuzzInput.h"
#include "platform/posix/IconvText.h"

namespace shell::fuzz {
namespace {

constexpr int kCodePages[] = {874,  1250, 1251, 1252, 1253, 1254, 1255,
                              1256, 1257, 1258, 932,  936,  949,  950};

const TIconvText& Text(int codePage) {
  static std::map<int, std::unique_ptr<TIconvText>> texts;
  std::unique_ptr<TIconvText>& text = texts[codePage];
  if (!text) text = std::make_unique<TIconvText>(codePage);
  return *text;
}

bool IsSingleByte(int codePage) {
  return codePage == 874 || (codePage >= 1250 && codePage <= 1258);
}

TString Shown(const std::string& bytes) {
  TString shown;
  for (unsigned char c : bytes) shown.push_back(c);
  return shown;
}

void CheckBytes(const TIconvText& text, bool singleByte, const std::string& bytes) {
  const TString units = text.FromAnsi(bytes);
  if (!singleByte) {
    Check(units.size() <= bytes.size(), "more units than bytes", Shown(bytes));
    text.ToAnsi(units);
    return;
  }
  Check(units.size() == bytes.size(), "not one unit for each byte", Shown(bytes));
  Check(text.ToAnsi(units) == bytes, "bytes changed through UTF-16", Shown(bytes));
}

void CheckUnits(const TIconvText& text, bool singleByte, const TString& units) {
  const std::string bytes = text.ToAnsi(units);
  if (!singleByte) {
    Check(bytes.size() <= 2 * units.size(), "more than two bytes for a unit", units);
    Check(text.FromAnsi(bytes).size() <= bytes.size(), "more units than bytes", units);
    return;
  }
  Check(bytes.size() == units.size(), "not one byte for each unit", units);
  const TString back = text.FromAnsi(bytes);
  for (size_t i = 0; i < units.size(); ++i)
    Check(back[i] == units[i] || bytes[i] == '?', "a unit changed into another", units);
}

void CheckLowerCase(const TIconvText& text, const TString& units) {
  const TString lower = text.LowerCase(units);
  Check(lower.size() == units.size(), "the case mapping changed the length", units);
  Check(text.LowerCase(lower) == lower, "the case mapping changed a lower-case text", units);
}

}  // namespace
}  // namespace shell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace shell::fuzz;
  TFuzzInput input(data, size);
  const int codePage = kCodePages[input.Byte() % std::size(kCodePages)];
  const bool asUnits = input.Flag();
  const shell::TIconvText& text = Text(codePage);
  if (asUnits) {
    const shell::TString units = input.RestAsUtf16();
    CheckUnits(text, IsSingleByte(codePage), units);
    CheckLowerCase(text, units);
  } else {
    CheckBytes(text, IsSingleByte(codePage), input.RestAsBytes());
  }
  return 0;
}
