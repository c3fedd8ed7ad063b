// The shell's base types: UTF-16 strings, the exception hierarchy and message formatting.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

using TString = std::u16string;
using TStringView = std::u16string_view;

// What a UTF-8 decoder makes of the three-byte form of a surrogate (ED A0 80 to ED BF BF): three
// ill-formed bytes, as strict UTF-8 has it, or one sequence that stands for one U+FFFD, as the
// link decoding takes the bytes that a Windows page may have encoded that way.
enum class TSurrogateForm { IllFormed, OneSequence };

// The length of the UTF-8 sequence that bytes start with, or 0 when bytes is empty, its lead
// byte never starts a sequence, a following byte is out of its range (overlong forms and code
// points above U+10FFFF included) or the end cuts the sequence short.
std::size_t Utf8SequenceLength(std::string_view bytes,
                               TSurrogateForm surrogates = TSurrogateForm::IllFormed);

// UTF-8 <-> UTF-16 for the boundaries with the C and POSIX world (file names, argv, errno texts).
// Each ill-formed byte becomes one U+FFFD, and so does a surrogate (its three-byte form as
// surrogates says, a lone one in UTF-16); nothing throws.
TString Utf8ToUtf16(std::string_view utf8, TSurrogateForm surrogates = TSurrogateForm::IllFormed);
std::string Utf16ToUtf8(TStringView utf16);

// The system's text for an error code, as EOSError messages show it: errno's on POSIX, and on
// Windows FormatMessageW's for a GetLastError code, without its closing line break.
TString SysErrorMessage(int code);

// Fills a format of %s (a TString argument), %d (an integer argument) and %% (a percent sign).
// Arguments are taken in order; a directive without an argument stays as written.
class TFormatArg {
 public:
  TFormatArg(TStringView text) : text_(text) {}
  TFormatArg(const TString& text) : text_(text) {}
  TFormatArg(const char16_t* text) : text_(text) {}
  TFormatArg(long long number) : text_(Utf8ToUtf16(std::to_string(number))) {}
  TFormatArg(int number) : TFormatArg(static_cast<long long>(number)) {}
  TFormatArg(unsigned number) : TFormatArg(static_cast<long long>(number)) {}
  TFormatArg(long number) : TFormatArg(static_cast<long long>(number)) {}
  TFormatArg(unsigned long number) : TFormatArg(static_cast<long long>(number)) {}
  const TString& Text() const { return text_; }

 private:
  TString text_;
};

TString Format(TStringView format, std::initializer_list<TFormatArg> args);

// The base class of every error the shell raises or lets pass. Its message is UTF-16; an inner
// exception, where one is given, is the cause that the standard error report prefers.
class Exception : public std::exception {
 public:
  explicit Exception(TString message, std::shared_ptr<const Exception> inner = nullptr);
  const TString& Message() const { return message_; }
  const std::shared_ptr<const Exception>& InnerException() const { return inner_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  TString message_;
  std::shared_ptr<const Exception> inner_;
  std::string what_;
};

// The silent abort: the standard error report shows nothing for it.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// An operating-system call failed; Code() is the system's error code.
class EOSError : public Exception {
 public:
  EOSError(int code, TString message) : Exception(std::move(message)), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

}  // namespace shell
