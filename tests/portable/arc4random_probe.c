/* Loaded into a program (LD_PRELOAD) in a Debian root, with the portable folder's libevent and
 * libexpat: prints 16 bytes from libevent's secure random generator, which takes them from
 * arc4random_buf, and has expat parse a document, which seeds the parser's hash salt from
 * arc4random_buf (EXPAT_ENTROPY_DEBUG=1 prints it). Built by tests/portable/test_portable.py. */
#include <stddef.h>
#include <unistd.h>

void evutil_secure_rng_get_bytes(void* buffer, size_t size);
void* XML_ParserCreate(const char* encoding);
int XML_Parse(void* parser, const char* text, int size, int last);
void XML_ParserFree(void* parser);

static void say(const char* text, size_t size) {
  if (write(STDOUT_FILENO, text, size) != (ssize_t)size) _exit(2);
}

__attribute__((constructor)) static void probe(void) {
  unsigned char bytes[16];
  char line[2 * sizeof bytes + 1];
  evutil_secure_rng_get_bytes(bytes, sizeof bytes);
  for (size_t i = 0; i < sizeof bytes; ++i) {
    line[2 * i] = "0123456789abcdef"[bytes[i] >> 4];
    line[2 * i + 1] = "0123456789abcdef"[bytes[i] & 15];
  }
  line[2 * sizeof bytes] = '\n';
  say(line, sizeof line);
  void* parser = XML_ParserCreate(NULL);
  if (parser == NULL) _exit(3);
  int parsed = XML_Parse(parser, "<a/>", 4, 1);
  XML_ParserFree(parser);
  if (parsed != 1) _exit(4);
  say("parsed\n", 7);
}
