// A slow medium for the portable benchmarks: a FUSE file server that serves one image file at the
// pace of an optical drive or a USB stick. A read-only loop device on its file "medium" stands in
// for the drive.
//
// The model has one head and serves requests in the order they arrive (the server runs
// single-threaded, the kernel queues FIFO):
//   - a read that continues where the last ended costs size / rate;
//   - a read a short way ahead (a gap the head passes in less than a seek) reads the gap through:
//     (gap + size) / rate;
//   - a read inside the last MiB read again costs only its bytes past the last end;
//   - anything else is a seek plus size / rate.
// Each reply waits until the modelled end of its read, counted from when the head was free, so
// that the server's own work hides inside the modelled time.
//
// The file "stats" beside "medium" gives what was asked so far: requests, seeks, bytes asked,
// bytes the head passed, seconds the head was busy (one line, space-separated). With
// SLOW_MEDIUM_LOG set, each request is also written to that file as "<offset> <size> <arrival>",
// the arrival in CLOCK_MONOTONIC seconds.
//
//   slow_medium IMAGE MOUNTPOINT RATE_BYTES_PER_SECOND SEEK_MS [FUSE options, e.g. -f]
#define FUSE_USE_VERSION 35
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char kMediumPath[] = "/medium";
static const char kStatsPath[] = "/stats";
static const int64_t kRereadWindow = 1 << 20;

static struct {
  int fd;
  off_t size;
  double rate;       // bytes a second
  int64_t seekNs;    // one seek
  int64_t headFree;  // CLOCK_MONOTONIC ns when the head finished its last read
  int64_t lastEnd;   // where the last read ended on the medium; -1 before the first
  uint64_t requests, seeks, bytesAsked, bytesPassed;
  int64_t busyNs;
  FILE* log;
} medium = {.lastEnd = -1};

static int64_t Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

static int64_t TransferNs(int64_t bytes) {
  return (int64_t)((double)bytes / medium.rate * 1e9);
}

// The modelled time of a read of [offset, offset + size), and the head moved past it.
static int64_t ServiceNs(int64_t offset, int64_t size) {
  const int64_t end = offset + size;
  const int64_t last = medium.lastEnd;
  const int64_t readThrough = (int64_t)(medium.rate * (double)medium.seekNs / 1e9);
  int64_t passed, cost;
  if (last >= 0 && offset <= last && offset >= last - kRereadWindow) {
    passed = end > last ? end - last : 0;
    cost = TransferNs(passed);
    if (end > last) medium.lastEnd = end;
  } else if (last >= 0 && offset > last && offset - last < readThrough) {
    passed = end - last;
    cost = TransferNs(passed);
    medium.lastEnd = end;
  } else {
    passed = size;
    cost = medium.seekNs + TransferNs(size);
    ++medium.seeks;
    medium.lastEnd = end;
  }
  medium.bytesPassed += (uint64_t)passed;
  return cost;
}

static int StatsText(char* text, size_t capacity) {
  return snprintf(text, capacity, "%" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %.6f\n",
                  medium.requests, medium.seeks, medium.bytesAsked, medium.bytesPassed,
                  (double)medium.busyNs / 1e9);
}

static int MediumGetattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  (void)fi;
  memset(st, 0, sizeof *st);
  if (strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0555;
    st->st_nlink = 2;
  } else if (strcmp(path, kMediumPath) == 0) {
    st->st_mode = S_IFREG | 0444;
    st->st_nlink = 1;
    st->st_size = medium.size;
  } else if (strcmp(path, kStatsPath) == 0) {
    st->st_mode = S_IFREG | 0444;
    st->st_nlink = 1;
    st->st_size = 4096;
  } else {
    return -ENOENT;
  }
  return 0;
}

static int MediumReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                         struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
  (void)offset, (void)fi, (void)flags;
  if (strcmp(path, "/") != 0) return -ENOENT;
  fill(buffer, ".", NULL, 0, 0);
  fill(buffer, "..", NULL, 0, 0);
  fill(buffer, kMediumPath + 1, NULL, 0, 0);
  fill(buffer, kStatsPath + 1, NULL, 0, 0);
  return 0;
}

static int MediumOpen(const char* path, struct fuse_file_info* fi) {
  if (strcmp(path, kMediumPath) != 0 && strcmp(path, kStatsPath) != 0) return -ENOENT;
  if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  // Every read comes here: the drive's own reads are the loop device's, never this mount's cache.
  fi->direct_io = 1;
  fi->keep_cache = 0;
  return 0;
}

static int MediumRead(const char* path, char* buffer, size_t size, off_t offset,
                      struct fuse_file_info* fi) {
  (void)fi;
  if (strcmp(path, kStatsPath) == 0) {
    char text[256];
    const int length = StatsText(text, sizeof text);
    if (offset >= length) return 0;
    const size_t count = (size_t)length - (size_t)offset < size ? (size_t)(length - offset) : size;
    memcpy(buffer, text + offset, count);
    return (int)count;
  }
  if (offset >= medium.size) return 0;
  if ((off_t)size > medium.size - offset) size = (size_t)(medium.size - offset);
  const int64_t arrived = Now();
  const int64_t start = arrived > medium.headFree ? arrived : medium.headFree;
  const int64_t cost = ServiceNs(offset, (int64_t)size);
  medium.headFree = start + cost;
  ++medium.requests;
  medium.bytesAsked += size;
  medium.busyNs += cost;
  if (medium.log) {
    fprintf(medium.log, "%" PRId64 " %zu %.6f\n", (int64_t)offset, size, (double)arrived / 1e9);
    fflush(medium.log);
  }

  size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(medium.fd, buffer + done, size - done, offset + (off_t)done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -errno;
    if (got == 0) break;
    done += (size_t)got;
  }
  const struct timespec until = {.tv_sec = medium.headFree / 1000000000,
                                 .tv_nsec = medium.headFree % 1000000000};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) == EINTR) {
  }
  return (int)done;
}

static void* MediumInit(struct fuse_conn_info* conn, struct fuse_config* config) {
  (void)conn;
  config->kernel_cache = 0;
  config->direct_io = 1;
  return NULL;
}

static const struct fuse_operations kOperations = {
    .getattr = MediumGetattr,
    .readdir = MediumReaddir,
    .open = MediumOpen,
    .read = MediumRead,
    .init = MediumInit,
};

int main(int argc, char* argv[]) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s IMAGE MOUNTPOINT RATE_BYTES_PER_SECOND SEEK_MS [FUSE options]\n",
            argv[0]);
    return 2;
  }
  char* end;
  medium.rate = strtod(argv[3], &end);
  if (*end != '\0' || !(medium.rate > 0)) {
    fprintf(stderr, "%s: the rate %s is not a positive number\n", argv[0], argv[3]);
    return 2;
  }
  const double seekMs = strtod(argv[4], &end);
  if (*end != '\0' || !(seekMs >= 0)) {
    fprintf(stderr, "%s: the seek time %s is not a number of milliseconds\n", argv[0], argv[4]);
    return 2;
  }
  medium.seekNs = (int64_t)(seekMs * 1e6);
  medium.fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (medium.fd < 0 || fstat(medium.fd, &st) != 0) {
    fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], strerror(errno));
    return 1;
  }
  medium.size = st.st_size;
  const char* log = getenv("SLOW_MEDIUM_LOG");
  if (log && *log && !(medium.log = fopen(log, "we"))) {
    fprintf(stderr, "%s: %s: %s\n", argv[0], log, strerror(errno));
    return 1;
  }

  // FUSE's own arguments: the program, the mount point, single-threaded (one head, FIFO), then
  // whatever the caller adds.
  char* fuseArgv[argc];
  int fuseArgc = 0;
  fuseArgv[fuseArgc++] = argv[0];
  fuseArgv[fuseArgc++] = argv[2];
  fuseArgv[fuseArgc++] = "-s";
  for (int i = 5; i < argc; ++i) fuseArgv[fuseArgc++] = argv[i];
  return fuse_main(fuseArgc, fuseArgv, &kOperations, NULL);
}
