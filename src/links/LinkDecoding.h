// Turning the URL text of a link into a local path and a fragment. All functions are pure: the
// code page, the case mapping and the path style are parameters.
#pragma once

#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "sysutils/SysUtils.h"

namespace shell {

// A "%" that the end of the text cuts short.
class EWebBrokerException : public Exception {
 public:
  using Exception::Exception;
};

// What PercentDecode makes of a "+": the space of the URL encoding, or the plus itself (the second
// reading of a file link, whose "+" may be part of a file name).
enum class TPlusSign { Space, Kept };

// Undoes the percent-encoding of 8-bit text: "+" is a space, "%%" a "%", "%XX" the byte XX.
// Reads up to the first NUL byte. Throws EWebBrokerException for a "%" cut short by the end and
// EConvertError for a "%" followed by non-hexadecimal characters; codePage spells those
// characters in the message. Positions in the messages are those of the "%", counted from 1.
std::string PercentDecode(std::string_view bytes, const ITextConversion& codePage,
                          TPlusSign plus = TPlusSign::Space);

// True when the text has a byte of 0x80 or above and divides wholly into well-formed UTF-8
// sequences (the three-byte forms of surrogates included).
bool IsUtf8Text(std::string_view bytes);

// Undoes the URL's percent-encoding and recovers UTF-8 text, through the given code page. When the
// decoded bytes are taken as UTF-8, each three-byte form of a surrogate (ED A0 80 to ED BF BF)
// becomes one U+FFFD, so the result never holds a lone surrogate.
TString DecodeLinkText(TStringView link, const ITextConversion& codePage,
                       TPlusSign plus = TPlusSign::Space);

// True when the text begins with "file://", exactly so.
bool IsFileLink(TStringView text);

// The lower-case path text of a file link, without the scheme and, in the Windows style, without
// the one "/" before the drive; in the POSIX style the "/" that starts an absolute path stays.
TString StripFileScheme(TStringView text, const ITextConversion& caseMapping, TPathStyle style);

// The characters after the last "#"; empty when there is none or it is the last character.
TString ExtractAnchor(TStringView pathText);

// The conversion to native separators: "/" becomes "\" in the Windows style, "\" becomes "/" in
// the POSIX style. Nothing else changes: doubled separators stay, "." and ".." are not resolved.
TString SlashesToBackslashes(TStringView text, TPathStyle style);

// The native path of a file link's path text (StripFileScheme's): SlashesToBackslashes, except for
// the leading part that names the folder (given in its own case), which stays as it is. In the
// POSIX style a "\" of the folder's own path is a byte of its name, not a separator; a "\" in the
// rest, the link's own part, is a separator as in every link.
TString LinkPathToNative(TStringView pathText, TStringView folder,
                         const ITextConversion& caseMapping, TPathStyle style);

}  // namespace shell
