// The errno behind GIO's errors: the copy reports failures with the system's text of the errno,
// and GIO gives many errno values only as G_IO_ERROR_FAILED with that text in its message.
#include "platform/posix/GioFileCopy.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace shell {
namespace {

struct TGioErrorCase {
  const char* name;
  int code;             // GIOErrorEnum
  std::string message;  // as GIO words it
  int errnoValue;
};

// An errno as GIO reports a failed system call: its code and "what failed: text of the errno".
TGioErrorCase AsGioReports(const char* name, int errnoValue) {
  return {name, g_io_error_from_errno(errnoValue),
          std::string("Error splicing file: ") + g_strerror(errnoValue), errnoValue};
}

TEST(GioFileCopyTest, ErrnoIsFoundAgainFromTheCodeAndTheText) {
  const TGioErrorCase cases[] = {
      AsGioReports("file too large, code FAILED", EFBIG),
      AsGioReports("input/output error, code FAILED", EIO),
      AsGioReports("access denied, code PERMISSION_DENIED", EACCES),
      AsGioReports("not permitted, code PERMISSION_DENIED as well", EPERM),
      AsGioReports("no space", ENOSPC),
      AsGioReports("exists", EEXIST),
      {"no errno text: the code's first errno", G_IO_ERROR_IS_DIRECTORY, "Can't copy directory",
       EISDIR},
      {"a code that no errno gives", G_IO_ERROR_WOULD_RECURSE, "Can't recursively copy directory",
       EIO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GError* error = g_error_new_literal(G_IO_ERROR, c.code, c.message.c_str());
    EXPECT_EQ(ErrnoOfGioError(*error), c.errnoValue) << std::strerror(c.errnoValue);
    g_error_free(error);
  }
}

TEST(GioFileCopyTest, ErrnoOfARealFailureAndOfAnotherDomain) {
  GFile* missing = g_file_new_for_path("/nonexistent-folder-of-the-copy-test/a");
  GError* error = nullptr;
  GFileInputStream* stream = g_file_read(missing, nullptr, &error);
  ASSERT_EQ(stream, nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(ErrnoOfGioError(*error), ENOENT);
  g_error_free(error);
  g_object_unref(missing);

  error = g_error_new_literal(G_FILE_ERROR, G_FILE_ERROR_NOENT, "No such file or directory");
  EXPECT_EQ(ErrnoOfGioError(*error), EIO);
  g_error_free(error);
}

}  // namespace
}  // namespace shell
