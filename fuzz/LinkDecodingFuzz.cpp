// The link decoding on the real code page conversions: only the two documented failures leave it,
// the single-byte pages carry every byte there and back, and the path operations keep to their
// input.
#include <map>
#include <memory>

#include "FuzzInput.h"
#include "links/LinkDecoding.h"
#include "platform/posix/IconvText.h"

namespace shell::fuzz {
namespace {

constexpr int kCodePages[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 932, 936};

const TIconvText& CodePage(int codePage) {
  static std::map<int, std::unique_ptr<TIconvText>> pages;
  auto& page = pages[codePage];
  if (!page) page = std::make_unique<TIconvText>(codePage);
  return *page;
}

bool IsSingleByte(int codePage) {
  return codePage == 874 || (codePage >= 1250 && codePage <= 1258);
}

void CheckPathOperations(const TString& decoded, const ITextConversion& text) {
  Check(IsFileLink(decoded) == decoded.starts_with(u"file://"), "IsFileLink is the prefix test");
  const TString lower = text.LowerCase(decoded);
  Check(lower.size() == decoded.size(), "lower-casing keeps the length", decoded);
  for (TPathStyle style : {TPathStyle::Windows, TPathStyle::Posix}) {
    const TString path = StripFileScheme(decoded, text, style);
    // A suffix of the lower-cased text: the scheme, and in the Windows style one "/", taken off.
    Check(lower.ends_with(path), "StripFileScheme gives a suffix of its input", decoded);
    if (IsFileLink(decoded)) {
      const size_t dropped = lower.size() - path.size();
      const bool slash = decoded.size() > 7 && decoded[7] == u'/';
      Check(dropped == (style == TPathStyle::Windows && slash ? 8u : 7u),
            "StripFileScheme drops the scheme and at most one slash", decoded);
    }
    const TString anchor = ExtractAnchor(path);
    Check(path.ends_with(anchor), "ExtractAnchor gives a suffix of its input", path);
    Check(anchor.find(u'#') == TString::npos, "the fragment follows the last #", path);
    const TString native = SlashesToBackslashes(path, style);
    Check(native.size() == path.size(), "the separator conversion keeps the length", path);
  }
}

void CheckSingleByteRoundTrip(const ITextConversion& text, const std::string& bytes) {
  const TString units = text.FromAnsi(bytes);
  Check(units.size() == bytes.size(), "one unit for every byte");
  Check(text.ToAnsi(units) == bytes, "every byte comes back", units);
}

}  // namespace
}  // namespace shell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace shell;
  using namespace shell::fuzz;
  TFuzzInput input(data, size);
  const int codePage = kCodePages[input.Byte() % std::size(kCodePages)];
  const TPlusSign plus = input.Flag() ? TPlusSign::Kept : TPlusSign::Space;
  const ITextConversion& text = CodePage(codePage);
  const TString link = input.RestAsUtf16();

  const std::string bytes = text.ToAnsi(link);
  if (IsSingleByte(codePage)) {
    Check(bytes.size() == link.size(), "one byte for every unit", link);
    CheckSingleByteRoundTrip(text, bytes);
  }

  TString decoded;
  try {
    decoded = DecodeLinkText(link, text, plus);
  } catch (const EWebBrokerException&) {
    return 0;
  } catch (const EConvertError&) {
    return 0;
  } catch (...) {
    Fail("an undocumented failure left the decoding", link);
  }

  const std::string percentDecoded = PercentDecode(bytes, text, plus);
  Check(percentDecoded.size() <= bytes.size(), "PercentDecode never lengthens", link);
  if (IsSingleByte(codePage)) {
    CheckSingleByteRoundTrip(text, percentDecoded);
    // Undecoded as UTF-8, the result is exactly the decoded bytes on the code page.
    if (!IsUtf8Text(percentDecoded))
      Check(decoded == text.FromAnsi(percentDecoded), "the code page gives the result", link);
  }
  // The two readings of "+" differ only where the link held a "+".
  if (plus == TPlusSign::Kept && bytes.find('+') == std::string::npos)
    Check(decoded == DecodeLinkText(link, text), "without a + both readings agree", link);
  CheckPathOperations(decoded, text);
  return 0;
}
