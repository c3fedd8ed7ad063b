// Pages in the encoding the engine reads them in: the parser reads UTF-8, while content written
// for Windows often comes in a legacy code page ("windows-1251"), declared or not.
#pragma once

#include <string>
#include <string_view>

namespace shell::check {

// The charset a page declares: a byte order mark, else <meta charset> or the http-equiv
// Content-Type among its first 1024 bytes; lower case, empty when it declares none.
std::string DeclaredCharset(const std::string& page);

// The charset the engine reads a page in: the declared one, else UTF-8 when the bytes are UTF-8,
// else the one that the bytes show (uchardet), else fallback, the engine's default for the
// user's language ("windows-1251" for Russian).
std::string PageCharset(const std::string& page, const std::string& fallback);

// The page as UTF-8, read in its PageCharset (what does not convert becomes U+FFFD), without a
// byte order mark. An unknown charset leaves the bytes as they are.
std::string PageAsUtf8(std::string page, const std::string& fallback = "windows-1252");

// The engine's default charset for pages that neither declare nor show one, by the ANSI code
// page of the user's language.
std::string DefaultCharset(int codePage);

}  // namespace shell::check
