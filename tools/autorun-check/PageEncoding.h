// Pages in the encoding they declare: the parser reads UTF-8, while content written for Windows
// often comes in a legacy code page ("windows-1251"), as the engine would read it.
#pragma once

#include <string>

namespace shell::check {

// The charset a page declares: a byte order mark, else <meta charset> or the http-equiv
// Content-Type among its first 1024 bytes; lower case, empty when it declares none.
std::string DeclaredCharset(const std::string& page);

// The page as UTF-8: a page in another declared charset is converted (what does not convert
// becomes U+FFFD); UTF-8, undeclared and unknown charsets are left as they are, without a BOM.
std::string PageAsUtf8(std::string page);

}  // namespace shell::check
