// SPDX-License-Identifier: GPL-2.0
/*
 * The module's self-test, run as the guest's only program. /share is the shared folder as the
 * guest caches it (watched, attached); /mac is the same folder seen uncached, through which the
 * host's changes are made. /vfat is a vfat disk; /tmp a tmpfs.
 *
 * Each case answers PASS, FAIL or SKIP (the staleness a case relies on did not show, so it
 * proved nothing); the first line says how many cases there are and the last is "N passed,
 * N failed", which the wrapper holds to that number.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <linux/fuse.h>
#include <linux/magic.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define DEVICE "/dev/larkwell-notify"

enum { OP_CREATED = 1, OP_MODIFIED, OP_ATTRIB, OP_REMOVED, OP_MOVED_FROM, OP_MOVED_TO, OP_RENAME,
       OP_ATTACH = 16, OP_FORGET = 17, OP_CASE_RENAME = 32 };
enum { FLAG_DIR = 0x01, FLAG_RENAMES = 0x02 };
enum { RECORD_MAX = 8202 };
enum { PASS, FAIL, SKIP };

/* ---------------------------------------------------------------------------------------- */
/* Reporting */

static char why[512];

static int failf(const char *fmt, ...)
{
	va_list ap;

	va_start(ap, fmt);
	vsnprintf(why, sizeof(why), fmt, ap);
	va_end(ap);
	return FAIL;
}

static int skipf(const char *fmt, ...)
{
	va_list ap;

	va_start(ap, fmt);
	vsnprintf(why, sizeof(why), fmt, ap);
	va_end(ap);
	return SKIP;
}

#define EXPECT(cond, ...) do { if (!(cond)) return failf(__VA_ARGS__); } while (0)

/* ---------------------------------------------------------------------------------------- */
/* Records */

static int dev_open(int flags)
{
	return open(DEVICE, O_RDWR | O_CLOEXEC | flags);
}

/* The answer of one write: the byte count, or minus errno. */
static long put_raw(int fd, const void *buf, size_t len)
{
	ssize_t n = write(fd, buf, len);

	return n < 0 ? -errno : n;
}

static size_t build(uint8_t *buf, uint8_t op, uint8_t flags, uint32_t cookie, const char *p1,
		    size_t len1, const char *p2, size_t len2)
{
	size_t n = 8 + len1;

	buf[0] = op;
	buf[1] = flags;
	buf[2] = len1 & 0xff;
	buf[3] = len1 >> 8;
	buf[4] = cookie & 0xff;
	buf[5] = (cookie >> 8) & 0xff;
	buf[6] = (cookie >> 16) & 0xff;
	buf[7] = cookie >> 24;
	if (len1)
		memcpy(buf + 8, p1, len1);
	if (op == OP_RENAME || op == OP_CASE_RENAME) {
		buf[n] = len2 & 0xff;
		buf[n + 1] = len2 >> 8;
		if (len2)
			memcpy(buf + n + 2, p2, len2);
		n += 2 + len2;
	}
	return n;
}

static long put(int fd, uint8_t op, uint8_t flags, uint32_t cookie, const char *p1,
		const char *p2)
{
	uint8_t buf[RECORD_MAX + 16];
	size_t n = build(buf, op, flags, cookie, p1, p1 ? strlen(p1) : 0, p2, p2 ? strlen(p2) : 0);
	long r = put_raw(fd, buf, n);

	return r == (long)n ? 0 : r;
}

/* Attaches fd to the directory at path; 0 or minus errno. */
static long attach(int fd, const char *path, uint8_t flags)
{
	int dir = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	long r;

	if (dir < 0)
		return -1000 - errno;
	r = put(fd, OP_ATTACH, flags, (uint32_t)dir, NULL, NULL);
	close(dir);
	return r;
}

static int attached(const char *path, uint8_t flags)
{
	int fd = dev_open(0);

	if (fd < 0)
		return -1;
	if (attach(fd, path, flags) != 0) {
		close(fd);
		return -1;
	}
	return fd;
}

struct read_record {
	char path1[4097];
	char path2[4097];
};

/* One read: its length, or minus errno; the two paths of an op-32 record. */
static long take(int fd, size_t size, struct read_record *rec)
{
	uint8_t buf[2 * RECORD_MAX];
	ssize_t n = read(fd, buf, size);
	size_t len1, len2;

	if (n < 0)
		return -errno;
	if (n < 10 || buf[0] != OP_CASE_RENAME || buf[1] != 0 || buf[4] | buf[5] | buf[6] | buf[7])
		return -10000;
	len1 = buf[2] | buf[3] << 8;
	if (len1 + 10 > (size_t)n)
		return -10001;
	len2 = buf[8 + len1] | buf[9 + len1] << 8;
	if ((size_t)n != len1 + len2 + 10 || len1 > 4096 || len2 > 4096)
		return -10002;
	if (rec) {
		memcpy(rec->path1, buf + 8, len1);
		rec->path1[len1] = '\0';
		memcpy(rec->path2, buf + 10 + len1, len2);
		rec->path2[len2] = '\0';
	}
	return n;
}

/* ---------------------------------------------------------------------------------------- */
/* Files */

static int put_file(const char *path, const char *text)
{
	int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	ssize_t n;

	if (fd < 0)
		return -1;
	n = write(fd, text, strlen(text));
	close(fd);
	return n == (ssize_t)strlen(text) ? 0 : -1;
}

static int get_file(const char *path, char *text, size_t size)
{
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	ssize_t n;

	if (fd < 0)
		return -1;
	n = read(fd, text, size - 1);
	close(fd);
	if (n < 0)
		return -1;
	text[n] = '\0';
	return 0;
}

static int exists(const char *path)
{
	struct stat st;

	return lstat(path, &st) == 0;
}

/* Sets the modification time so that the guest's cached inode stays the one it knows. */
static void set_mtime(const char *path, time_t when)
{
	struct timespec t[2] = { { when, 0 }, { when, 0 } };

	utimensat(AT_FDCWD, path, t, 0);
}

static int mounted_at(const char *where)
{
	char line[1024];
	FILE *f = fopen("/proc/self/mountinfo", "re");
	int found = 0;
	size_t n = strlen(where);

	if (!f)
		return 0;
	while (fgets(line, sizeof(line), f)) {
		char *p = line;
		int field;

		for (field = 0; field < 4 && p; field++)
			p = strchr(p + 1, ' ');
		if (p && strncmp(p + 1, where, n) == 0 && p[1 + n] == ' ')
			found = 1;
	}
	fclose(f);
	return found;
}

/* ---------------------------------------------------------------------------------------- */
/* inotify */

#define WATCH_MASK (IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE | \
		    IN_DELETE_SELF | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF)

struct event {
	int wd;
	uint32_t mask;
	uint32_t cookie;
	char name[256];
};

struct expected_event {
	int watch;		/* index into the case's watches */
	uint32_t mask;
	const char *name;	/* "" for none */
};

static int events(int ino, struct event *out, int max)
{
	char buf[8192] __attribute__((aligned(__alignof__(struct inotify_event))));
	int count = 0;

	for (;;) {
		ssize_t n = read(ino, buf, sizeof(buf));
		char *p;

		if (n <= 0)
			break;
		for (p = buf; p < buf + n;) {
			struct inotify_event *e = (struct inotify_event *)p;

			if (count < max) {
				out[count].wd = e->wd;
				out[count].mask = e->mask;
				out[count].cookie = e->cookie;
				snprintf(out[count].name, sizeof(out[count].name), "%s",
					 e->len ? e->name : "");
			}
			count++;
			p += sizeof(*e) + e->len;
		}
	}
	return count;
}

/*
 * The events each watch saw, in order, against the wanted ones. Events of different watches
 * raised by one notification may come in either order.
 */
static int check_events(int ino, const int *wds, const struct expected_event *want, int n,
			struct event *got_out)
{
	struct event got[32];
	int count = events(ino, got, 32), w;

	if (got_out)
		memcpy(got_out, got, sizeof(got));
	if (count != n) {
		char seen[400] = "";
		int i;
		size_t used = 0;

		for (i = 0; i < count && i < 32 && used < sizeof(seen); i++)
			used += snprintf(seen + used, sizeof(seen) - used, "[%d %#x '%s'] ",
					 got[i].wd, got[i].mask, got[i].name);
		return failf("%d events, %d wanted: %s", count, n, seen);
	}
	for (w = 0; w < 2; w++) {
		int i = 0, k = 0;

		for (;;) {
			while (i < count && got[i].wd != wds[w])
				i++;
			while (k < n && want[k].watch != w)
				k++;
			if (i >= count || k >= n)
				break;
			if (got[i].mask != want[k].mask || strcmp(got[i].name, want[k].name) != 0)
				return failf("watch %d: mask %#x name '%s', wanted %#x '%s'", w,
					     got[i].mask, got[i].name, want[k].mask, want[k].name);
			i++;
			k++;
		}
		if ((i < count) != (k < n))
			return failf("watch %d saw a different number of events", w);
	}
	return PASS;
}

/* ---------------------------------------------------------------------------------------- */
/* Shared fixtures */

static int share_fd = -1;	/* attached to /share, no rename reports */
static int loose_fd = -1;	/* open, never attached */

static int fixtures(void)
{
	share_fd = attached("/share", 0);
	loose_fd = dev_open(0);
	return share_fd >= 0 && loose_fd >= 0 ? 0 : -1;
}

/* ---------------------------------------------------------------------------------------- */
/* Record checks, as a table */

enum path_kind { P_TEXT, P_NUL_INSIDE, P_LONG_PATH, P_LONG_NAME, P_MAX_NAME };

struct record_case {
	const char *name;
	int unattached;
	size_t size;		/* a raw size, when not 0: nothing but that many bytes */
	uint8_t op;
	enum path_kind kind;
	const char *path1;
	const char *path2;
	int extra;		/* bytes beyond what the lengths say */
	long answer;		/* 0: accepted */
};

static const struct record_case record_cases[] = {
	{ "7 bytes", 0, 7, 0, P_TEXT, NULL, NULL, 0, -EINVAL },
	{ "8203 bytes", 0, 8203, 0, P_TEXT, NULL, NULL, 0, -EINVAL },
	{ "created one byte long", 0, 0, OP_CREATED, P_TEXT, "a", NULL, 1, -EINVAL },
	{ "created without path", 0, 0, OP_CREATED, P_TEXT, NULL, NULL, 0, -EINVAL },
	{ "two slashes", 0, 0, OP_REMOVED, P_TEXT, "a//b", NULL, 0, -EINVAL },
	{ "trailing slash", 0, 0, OP_REMOVED, P_TEXT, "a/", NULL, 0, -EINVAL },
	{ "leading slash", 0, 0, OP_REMOVED, P_TEXT, "/a", NULL, 0, -EINVAL },
	{ "dot", 0, 0, OP_REMOVED, P_TEXT, "a/./b", NULL, 0, -EINVAL },
	{ "dot dot", 0, 0, OP_REMOVED, P_TEXT, "..", NULL, 0, -EINVAL },
	{ "NUL byte", 0, 0, OP_REMOVED, P_NUL_INSIDE, "a?b", NULL, 0, -EINVAL },
	{ "4097-byte path", 0, 0, OP_REMOVED, P_LONG_PATH, NULL, NULL, 0, -EINVAL },
	{ "256-byte name", 0, 0, OP_REMOVED, P_LONG_NAME, NULL, NULL, 0, -ENAMETOOLONG },
	{ "255-byte name", 0, 0, OP_REMOVED, P_MAX_NAME, NULL, NULL, 0, 0 },
	{ "rename without path1", 0, 0, OP_RENAME, P_TEXT, NULL, "b", 0, -EINVAL },
	{ "rename without path2", 0, 0, OP_RENAME, P_TEXT, "a", NULL, 0, -EINVAL },
	{ "rename one byte long", 0, 0, OP_RENAME, P_TEXT, "a", "b", 1, -EINVAL },
	{ "rename with a bad path2", 0, 0, OP_RENAME, P_TEXT, "a", "b//c", 0, -EINVAL },
	{ "forget everything", 0, 0, OP_FORGET, P_TEXT, NULL, NULL, 0, 0 },
	{ "attach with a path", 0, 0, OP_ATTACH, P_TEXT, "a", NULL, 0, -EINVAL },
	{ "unknown op", 0, 0, 9, P_TEXT, "a", NULL, 0, -EINVAL },
	{ "op 32 written", 0, 0, OP_CASE_RENAME, P_TEXT, "a", "b", 0, -EINVAL },
	{ "removed before attach", 1, 0, OP_REMOVED, P_TEXT, "a", NULL, 0, -ENXIO },
	{ "forget before attach", 1, 0, OP_FORGET, P_TEXT, NULL, NULL, 0, -ENXIO },
};

static int record_table(void)
{
	static uint8_t buf[RECORD_MAX + 64];
	static char path[4200];
	size_t i;

	for (i = 0; i < sizeof(record_cases) / sizeof(record_cases[0]); i++) {
		const struct record_case *c = &record_cases[i];
		int fd = c->unattached ? loose_fd : share_fd;
		size_t len1 = 0, n;
		const char *p1 = c->path1;
		long r;

		if (c->size) {
			memset(buf, 0, c->size);
			buf[0] = OP_REMOVED;
			r = put_raw(fd, buf, c->size);
			EXPECT(r == c->answer, "%s: answered %ld, wanted %ld", c->name, r, c->answer);
			continue;
		}
		switch (c->kind) {
		case P_TEXT:
			len1 = p1 ? strlen(p1) : 0;
			break;
		case P_NUL_INSIDE:
			snprintf(path, sizeof(path), "%s", p1);
			path[1] = '\0';
			p1 = path;
			len1 = 3;
			break;
		case P_LONG_PATH:
		case P_LONG_NAME:
		case P_MAX_NAME:
			len1 = c->kind == P_LONG_PATH ? 4097 : c->kind == P_LONG_NAME ? 256 : 255;
			memset(path, 'n', len1);
			path[len1] = '\0';
			p1 = path;
			break;
		}
		n = build(buf, c->op, 0, 0, p1, len1, c->path2, c->path2 ? strlen(c->path2) : 0);
		r = put_raw(fd, buf, n + c->extra);
		if (c->answer == 0)
			EXPECT(r == (long)(n + c->extra), "%s: answered %ld, wanted %zu", c->name, r,
			       n + c->extra);
		else
			EXPECT(r == c->answer, "%s: answered %ld, wanted %ld", c->name, r, c->answer);
	}
	return PASS;
}

struct attach_case {
	const char *name;
	const char *path;	/* NULL: a descriptor that is not open */
	int as_file;		/* open a file there, not the directory */
	long answer;
};

static const struct attach_case attach_cases[] = {
	{ "closed descriptor", NULL, 0, -EBADF },
	{ "regular file", "/mac/attach-file", 1, -ENOTDIR },
	{ "share root", "/share", 0, 0 },
};

static int attach_table(void)
{
	size_t i;

	put_file("/mac/attach-file", "x");
	for (i = 0; i < sizeof(attach_cases) / sizeof(attach_cases[0]); i++) {
		const struct attach_case *c = &attach_cases[i];
		int fd = dev_open(0), target = 999;
		long r;

		EXPECT(fd >= 0, "%s: open: %s", c->name, strerror(errno));
		if (c->path)
			target = open(c->path, (c->as_file ? O_RDONLY : O_RDONLY | O_DIRECTORY) |
						       O_CLOEXEC);
		r = put(fd, OP_ATTACH, 0, (uint32_t)target, NULL, NULL);
		if (c->path)
			close(target);
		if (r == c->answer && c->answer == 0) {
			/* The descriptor is closed; the module keeps its own reference. */
			long again = attach(fd, "/share", 0);

			r = put(fd, OP_FORGET, 0, 0, "x", NULL);
			close(fd);
			EXPECT(again == -EBUSY, "%s: second attach answered %ld", c->name, again);
			EXPECT(r == 0, "%s: forget after attach answered %ld", c->name, r);
			continue;
		}
		close(fd);
		EXPECT(r == c->answer, "%s: answered %ld, wanted %ld", c->name, r, c->answer);
	}
	return PASS;
}

struct refused_fs {
	const char *type;
	const char *where;	/* an existing mount, or NULL: mounted here for the case */
};

/*
 * A share is 9p or FUSE; every other kind of file system keeps its entries only in the cache
 * a replay would drop, so attaching to it is refused. Every kind the guest's kernel can mount
 * without a device, and the test's own vfat disk.
 */
static const struct refused_fs refused_kinds[] = {
	{ "tmpfs", NULL }, { "ramfs", NULL }, { "hugetlbfs", NULL }, { "bpf", NULL },
	{ "mqueue", NULL }, { "debugfs", NULL }, { "tracefs", NULL }, { "proc", NULL },
	{ "sysfs", NULL }, { "cgroup2", NULL }, { "devtmpfs", "/dev" }, { "vfat", "/vfat" },
};

static int refused_file_systems(void)
{
	size_t i;

	for (i = 0; i < sizeof(refused_kinds) / sizeof(refused_kinds[0]); i++) {
		const struct refused_fs *c = &refused_kinds[i];
		char where[64];
		int fd = dev_open(0);
		long r;

		EXPECT(fd >= 0, "%s: open: %s", c->type, strerror(errno));
		if (c->where) {
			snprintf(where, sizeof(where), "%s", c->where);
		} else {
			snprintf(where, sizeof(where), "/tmp/fs-%s", c->type);
			mkdir(where, 0755);
			if (mount(c->type, where, c->type, 0, NULL) != 0) {
				close(fd);
				return failf("%s: mount: %s", c->type, strerror(errno));
			}
		}
		r = attach(fd, where, 0);
		close(fd);
		if (!c->where)
			umount(where);
		EXPECT(r == -EMEDIUMTYPE, "%s at %s: attach answered %ld", c->type, where, r);
	}
	return PASS;
}

/*
 * A FUSE file system of one empty folder, served by a thread of the test: what virtiofs is
 * to the module, since a virtiofs share is a FUSE super block.
 */
static void fuse_reply(int fd, uint64_t unique, int error, const void *body, size_t len)
{
	struct fuse_out_header out = { (uint32_t)(sizeof(out) + (error ? 0 : len)), error, unique };
	struct iovec iov[2] = { { &out, sizeof(out) }, { (void *)body, error ? 0 : len } };

	if (writev(fd, iov, 2) < 0)
		return;	/* the request was interrupted or the connection is gone */
}

static void *fuse_serve(void *arg)
{
	int fd = *(int *)arg;
	size_t size = 1 << 17;
	uint8_t *buf = malloc(size);

	while (buf) {
		ssize_t n = read(fd, buf, size);
		struct fuse_in_header *in = (struct fuse_in_header *)buf;

		if (n < 0 && errno == EINTR)
			continue;
		if (n < (ssize_t)sizeof(*in))
			break;	/* unmounted: the connection is gone */
		switch (in->opcode) {
		case FUSE_INIT: {
			const struct fuse_init_in *init = (const void *)(in + 1);
			struct fuse_init_out o;

			memset(&o, 0, sizeof(o));
			o.major = FUSE_KERNEL_VERSION;
			o.minor = init->minor;
			if (o.minor > FUSE_KERNEL_MINOR_VERSION)
				o.minor = FUSE_KERNEL_MINOR_VERSION;
			o.max_readahead = init->max_readahead;
			o.max_write = 4096;
			fuse_reply(fd, in->unique, 0, &o, sizeof(o));
			break;
		}
		case FUSE_GETATTR: {
			struct fuse_attr_out o;

			memset(&o, 0, sizeof(o));
			o.attr.ino = FUSE_ROOT_ID;
			o.attr.mode = S_IFDIR | 0755;
			o.attr.nlink = 2;
			fuse_reply(fd, in->unique, 0, &o, sizeof(o));
			break;
		}
		case FUSE_OPENDIR: {
			struct fuse_open_out o;

			memset(&o, 0, sizeof(o));
			fuse_reply(fd, in->unique, 0, &o, sizeof(o));
			break;
		}
		case FUSE_RELEASEDIR:
		case FUSE_FLUSH:
		case FUSE_DESTROY:
			fuse_reply(fd, in->unique, 0, NULL, 0);
			break;
		case FUSE_FORGET:
		case FUSE_BATCH_FORGET:
		case FUSE_INTERRUPT:
			break;	/* answered by nothing */
		default:
			fuse_reply(fd, in->unique, -ENOSYS, NULL, 0);
			break;
		}
	}
	free(buf);
	return NULL;
}

static int fuse_root(void)
{
	const char *where = "/tmp/fuse";
	struct timespec deadline;
	char options[128];
	pthread_t server;
	int dev = open("/dev/fuse", O_RDWR | O_CLOEXEC), fd;
	long r;

	EXPECT(dev >= 0, "/dev/fuse: %s", strerror(errno));
	mkdir(where, 0755);
	snprintf(options, sizeof(options), "fd=%d,rootmode=40000,user_id=0,group_id=0", dev);
	if (mount("selftest", where, "fuse", 0, options) != 0) {
		close(dev);
		return failf("mount: %s", strerror(errno));
	}
	pthread_create(&server, NULL, fuse_serve, &dev);
	fd = dev_open(0);
	r = fd >= 0 ? attach(fd, where, 0) : -errno;
	if (fd >= 0)
		close(fd);
	umount2(where, MNT_DETACH);
	clock_gettime(CLOCK_REALTIME, &deadline);
	deadline.tv_sec += 10;
	/* A server still waiting stays so: the guest ends with the run. */
	EXPECT(pthread_timedjoin_np(server, NULL, &deadline) == 0, "the FUSE server still runs");
	close(dev);
	EXPECT(r == 0, "attach to a FUSE root answered %ld", r);
	return PASS;
}

/* Opens the device in a child that is uid 1000, or root without CAP_SYS_ADMIN. */
static int open_in_child(int drop_admin_only)
{
	int status;
	pid_t pid = fork();

	if (pid == 0) {
		int fd;

		if (drop_admin_only) {
			struct __user_cap_header_struct head = { _LINUX_CAPABILITY_VERSION_3, 0 };
			struct __user_cap_data_struct data[2];

			if (syscall(SYS_capget, &head, data) != 0)
				_exit(100);
			data[CAP_SYS_ADMIN / 32].effective &= ~(1u << (CAP_SYS_ADMIN % 32));
			data[CAP_SYS_ADMIN / 32].permitted &= ~(1u << (CAP_SYS_ADMIN % 32));
			if (syscall(SYS_capset, &head, data) != 0)
				_exit(101);
		} else if (setgid(1000) != 0 || setuid(1000) != 0) {
			_exit(102);
		}
		fd = open(DEVICE, O_RDWR);
		_exit(fd >= 0 ? 0 : errno);
	}
	if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}

static int device_access(void)
{
	struct stat st;
	int r;

	EXPECT(stat(DEVICE, &st) == 0, "no device node: %s", strerror(errno));
	EXPECT(S_ISCHR(st.st_mode) && (st.st_mode & 07777) == 0600 && st.st_uid == 0,
	       "device node mode %o uid %d", st.st_mode, st.st_uid);
	r = open_in_child(0);
	EXPECT(r == EACCES, "uid 1000 opening: %d (%s)", r, r > 0 ? strerror(r) : "opened");
	r = open_in_child(1);
	EXPECT(r == EPERM, "root without CAP_SYS_ADMIN opening: %d (%s)", r,
	       r > 0 ? strerror(r) : "opened");
	r = dev_open(0);
	EXPECT(r >= 0, "open: %s", strerror(errno));
	errno = 0;
	EXPECT(lseek(r, 0, SEEK_SET) == -1 && errno == ESPIPE, "a seek answered %s",
	       errno ? strerror(errno) : "a position");
	close(r);
	return PASS;
}

/* ---------------------------------------------------------------------------------------- */
/* Replay */

static int watch(int ino, const char *path)
{
	return inotify_add_watch(ino, path, WATCH_MASK);
}

static int new_inotify(void)
{
	return inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

struct notify_case {
	const char *name;
	const char *setup[4];	/* files made through /mac before ("d/" makes a folder) */
	const char *cache[4];	/* paths the guest looks at first */
	const char *change[4];	/* removals made through /mac after caching */
	uint8_t op;
	uint8_t flags;
	const char *path1;
	const char *path2;
	long answer;
	const char *watches[2];	/* watched paths under /share */
	struct expected_event want[4];
	int wanted;
	const char *gone;	/* a /share path that must be gone afterwards, stale before */
};

/* Every case works in its own folder under the share, named after its index. */
static const struct notify_case notify_cases[] = {
	{ "created, gone on the host", { "d/" }, { "" }, { NULL }, OP_CREATED, 0, "nothing", NULL,
	  -ENOENT, { "" }, { { 0 } }, 0, NULL },
	{ "created file", { "d/", "f" }, { "" }, { NULL }, OP_CREATED, 0, "f", NULL, 0, { "" },
	  { { 0, IN_CREATE, "f" }, { 0, IN_CLOSE_WRITE, "f" } }, 2, NULL },
	{ "created folder", { "d/", "sub/" }, { "" }, { NULL }, OP_CREATED, 0, "sub", NULL, 0,
	  { "" }, { { 0, IN_CREATE | IN_ISDIR, "sub" } }, 1, NULL },
	{ "created in a missing folder", { "d/" }, { "" }, { NULL }, OP_CREATED, 0, "no/f", NULL,
	  -ENOENT, { "" }, { { 0 } }, 0, NULL },
	{ "attrib of the root's child folder", { "d/", "sub/" }, { "", "sub" }, { NULL }, OP_ATTRIB,
	  0, "sub", NULL, 0, { "", "sub" },
	  { { 1, IN_ATTRIB | IN_ISDIR, "" }, { 0, IN_ATTRIB | IN_ISDIR, "sub" } }, 2, NULL },
	{ "moved-from of a name the guest does not know", { "d/", "b" }, { "" }, { NULL }, OP_MOVED_FROM, 0, "a", NULL,
	  0, { "" }, { { 0, IN_MOVED_FROM, "a" } }, 1, NULL },
	{ "rename record", { "d/", "b" }, { "" }, { NULL }, OP_RENAME, 0, "a", "b", 0, { "" },
	  { { 0, IN_MOVED_FROM, "a" }, { 0, IN_MOVED_TO, "b" } }, 2, NULL },
	{ "rename of a cached file", { "d/", "a" }, { "", "a" }, { NULL }, OP_RENAME, 0, "a", "b",
	  0, { "", "a" },
	  { { 0, IN_MOVED_FROM, "a" }, { 0, IN_MOVED_TO, "b" }, { 1, IN_MOVE_SELF, "" } }, 3, "a" },
	{ "rename, both halves failing", { "d/", "file" }, { "", "file" }, { NULL }, OP_RENAME, 0,
	  "file/x", "no/x", -ENOENT, { "" }, { { 0 } }, 0, NULL },
	{ "removed watched file", { "d/", "f" }, { "", "f" }, { "f" }, OP_REMOVED, 0, "f", NULL, 0,
	  { "", "f" },
	  { { 0, IN_DELETE, "f" }, { 1, IN_DELETE_SELF, "" }, { 1, IN_IGNORED, "" } }, 3, "f" },
	{ "removed folder unknown to the guest", { "d/" }, { "" }, { NULL }, OP_REMOVED, FLAG_DIR,
	  "u", NULL, 0, { "" }, { { 0, IN_DELETE | IN_ISDIR, "u" } }, 1, NULL },
	{ "removed under a cached file", { "d/", "file" }, { "", "file" }, { NULL }, OP_REMOVED, 0,
	  "file/x", NULL, -ELOOP, { "" }, { { 0 } }, 0, NULL },
	{ "moved-from under a cached file", { "d/", "file" }, { "", "file" }, { NULL },
	  OP_MOVED_FROM, 0, "file/x", NULL, -ELOOP, { "" }, { { 0 } }, 0, NULL },
	{ "forget of a cached path", { "d/", "f" }, { "", "f" }, { "f" }, OP_FORGET, 0, "f", NULL, 0,
	  { "" }, { { 0 } }, 0, "f" },
	{ "forget of an uncached path", { "d/" }, { "" }, { NULL }, OP_FORGET, 0, "u/v/w", NULL, 0,
	  { "" }, { { 0 } }, 0, NULL },
	{ "forget under a cached file", { "d/", "file" }, { "", "file" }, { NULL }, OP_FORGET, 0,
	  "file/x", NULL, -ELOOP, { "" }, { { 0 } }, 0, NULL },
	{ "forget of everything", { "d/", "f" }, { "", "f" }, { "f" }, OP_FORGET, 0, NULL, NULL, 0,
	  { "" }, { { 0 } }, 0, "f" },
	{ "moved-to through a symbolic link", { "d/", "real/", "real/sub/", "real/sub/f" }, { "" },
	  { NULL }, OP_MOVED_TO, 0, "link/sub/f", NULL, -ELOOP, { "" }, { { 0 } }, 0, NULL },
	{ "created in a symbolic link", { "d/", "real/", "real/f" }, { "" }, { NULL }, OP_CREATED,
	  0, "link/f", NULL, -ENOTDIR, { "" }, { { 0 } }, 0, NULL },
};

/* The case folder's path under root ("/share" or "/mac") joined with rel. */
static void case_path(char *out, size_t size, const char *root, int index, const char *rel)
{
	if (rel && *rel)
		snprintf(out, size, "%s/n%d/%s", root, index, rel);
	else
		snprintf(out, size, "%s/n%d", root, index);
}

static void case_record_path(char *out, size_t size, int index, const char *rel)
{
	snprintf(out, size, "n%d/%s", index, rel);
}

static int notify_table(void)
{
	size_t i;

	for (i = 0; i < sizeof(notify_cases) / sizeof(notify_cases[0]); i++) {
		const struct notify_case *c = &notify_cases[i];
		char path[512], p1[512], p2[512];
		int ino = new_inotify(), wds[2] = { -1, -1 }, k, verdict;
		struct event got[32];
		long r;

		for (k = 0; k < 4 && c->setup[k]; k++) {
			const char *s = c->setup[k];
			size_t n = strlen(s);

			if (strcmp(s, "d/") == 0) {
				case_path(path, sizeof(path), "/mac", i, "");
				mkdir(path, 0755);
			} else if (s[n - 1] == '/') {
				char rel[256];

				snprintf(rel, sizeof(rel), "%.*s", (int)(n - 1), s);
				case_path(path, sizeof(path), "/mac", i, rel);
				mkdir(path, 0755);
			} else {
				case_path(path, sizeof(path), "/mac", i, s);
				put_file(path, "text");
			}
		}
		if (strstr(c->name, "symbolic link")) {
			case_path(path, sizeof(path), "/mac", i, "link");
			if (symlink("real", path) != 0)
				return failf("%s: symlink: %s", c->name, strerror(errno));
		}
		for (k = 0; k < 4 && c->cache[k]; k++) {
			case_path(path, sizeof(path), "/share", i, c->cache[k]);
			EXPECT(exists(path), "%s: %s missing in the share", c->name, path);
		}
		for (k = 0; k < 2 && c->watches[k]; k++) {
			case_path(path, sizeof(path), "/share", i, c->watches[k]);
			wds[k] = watch(ino, path);
			EXPECT(wds[k] >= 0, "%s: watch %s: %s", c->name, path, strerror(errno));
		}
		for (k = 0; k < 4 && c->change[k]; k++) {
			case_path(path, sizeof(path), "/mac", i, c->change[k]);
			unlink(path);
		}
		if (c->gone) {
			case_path(path, sizeof(path), "/share", i, c->gone);
			if (strcmp(c->name, "rename of a cached file") == 0) {
				/* The host moved a to b. */
				char from[512], to[512];

				case_path(from, sizeof(from), "/mac", i, "a");
				case_path(to, sizeof(to), "/mac", i, "b");
				rename(from, to);
			}
			if (!exists(path)) {
				close(ino);
				return skipf("%s: %s was not stale in the guest", c->name, path);
			}
		}
		case_record_path(p1, sizeof(p1), i, c->path1 ? c->path1 : "");
		if (c->path2)
			case_record_path(p2, sizeof(p2), i, c->path2);
		if (c->op == OP_FORGET && !c->path1)
			r = put(share_fd, OP_FORGET, 0, 0, NULL, NULL);
		else
			r = put(share_fd, c->op, c->flags, 0, p1, c->path2 ? p2 : NULL);
		EXPECT(r == c->answer, "%s: answered %ld, wanted %ld", c->name, r, c->answer);
		verdict = check_events(ino, wds, c->want, c->wanted, got);
		close(ino);
		if (verdict != PASS)
			return failf("%s: %s", c->name, why);
		if (c->wanted >= 2 && (c->want[0].mask & IN_MOVED_FROM) &&
		    (c->want[1].mask & IN_MOVED_TO))
			EXPECT(got[0].cookie != 0 && got[0].cookie == got[1].cookie,
			       "%s: cookies %u and %u", c->name, got[0].cookie, got[1].cookie);
		if (c->gone) {
			case_path(path, sizeof(path), "/share", i, c->gone);
			EXPECT(!exists(path), "%s: %s still in the guest", c->name, path);
		}
	}
	return PASS;
}

/* A moved-from and a moved-to: one cookie given makes one rename; cookie 0 two fresh ones. */
static int moved_cookies(void)
{
	struct { uint32_t cookie; int same; } runs[] = { { 4242, 1 }, { 0, 0 } };
	size_t i;

	mkdir("/mac/cookies", 0755);
	put_file("/mac/cookies/b", "x");
	EXPECT(exists("/share/cookies"), "no folder");
	for (i = 0; i < 2; i++) {
		int ino = new_inotify(), wd = watch(ino, "/share/cookies");
		struct event got[8];
		int n;

		EXPECT(put(share_fd, OP_MOVED_FROM, 0, runs[i].cookie, "cookies/a", NULL) == 0,
		       "moved-from refused");
		EXPECT(put(share_fd, OP_MOVED_TO, 0, runs[i].cookie, "cookies/b", NULL) == 0,
		       "moved-to refused");
		n = events(ino, got, 8);
		close(ino);
		EXPECT(n == 2 && got[0].wd == wd && got[0].mask == IN_MOVED_FROM &&
			       strcmp(got[0].name, "a") == 0 && got[1].mask == IN_MOVED_TO &&
			       strcmp(got[1].name, "b") == 0,
		       "cookie %u: %d events", runs[i].cookie, n);
		if (runs[i].same)
			EXPECT(got[0].cookie == runs[i].cookie && got[1].cookie == runs[i].cookie,
			       "cookies %u %u, wanted %u", got[0].cookie, got[1].cookie,
			       runs[i].cookie);
		else
			EXPECT(got[0].cookie && got[1].cookie && got[0].cookie != got[1].cookie,
			       "fresh cookies %u %u", got[0].cookie, got[1].cookie);
	}
	return PASS;
}

/* Modified: the guest's stale bytes are dropped, and the watcher sees the write. */
static int modified_bytes(void)
{
	char text[64];
	int ino, wd;
	struct expected_event want[] = { { 0, IN_MODIFY, "f" }, { 0, IN_CLOSE_WRITE, "f" } };
	int wds[1];

	mkdir("/mac/mod", 0755);
	put_file("/mac/mod/f", "aaaa");
	set_mtime("/mac/mod/f", 1000000);
	EXPECT(get_file("/share/mod/f", text, sizeof(text)) == 0 && strcmp(text, "aaaa") == 0,
	       "first read '%s'", text);
	put_file("/mac/mod/f", "bbbb");
	set_mtime("/mac/mod/f", 1000000);
	get_file("/share/mod/f", text, sizeof(text));
	if (strcmp(text, "aaaa") != 0)
		return skipf("the guest's bytes were not stale ('%s')", text);
	ino = new_inotify();
	wd = watch(ino, "/share/mod");
	wds[0] = wd;
	EXPECT(put(share_fd, OP_MODIFIED, 0, 0, "mod/f", NULL) == 0, "modified refused");
	if (check_events(ino, wds, want, 2, NULL) != PASS) {
		close(ino);
		return FAIL;
	}
	close(ino);
	get_file("/share/mod/f", text, sizeof(text));
	EXPECT(strcmp(text, "bbbb") == 0, "after the record the guest reads '%s'", text);
	return PASS;
}

/* Attrib: the guest's stale attributes are dropped, and the watcher sees the change. */
static int attrib_fresh(void)
{
	struct stat st;
	int ino, wds[1];
	struct expected_event want[] = { { 0, IN_ATTRIB, "f" } };

	mkdir("/mac/attr", 0755);
	put_file("/mac/attr/f", "x");
	set_mtime("/mac/attr/f", 2000000);
	EXPECT(stat("/share/attr/f", &st) == 0 && st.st_mtime == 2000000, "first stat");
	set_mtime("/mac/attr/f", 3000000);
	stat("/share/attr/f", &st);
	if (st.st_mtime != 2000000)
		return skipf("the guest's attributes were not stale");
	ino = new_inotify();
	wds[0] = watch(ino, "/share/attr");
	EXPECT(put(share_fd, OP_ATTRIB, 0, 0, "attr/f", NULL) == 0, "attrib refused");
	if (check_events(ino, wds, want, 1, NULL) != PASS) {
		close(ino);
		return FAIL;
	}
	close(ino);
	EXPECT(stat("/share/attr/f", &st) == 0 && st.st_mtime == 3000000,
	       "after the record mtime %ld", (long)st.st_mtime);
	return PASS;
}

/* A burst of removals under a folder the guest never listed reports that folder once. */
static int removed_burst(void)
{
	struct event got[32];
	int ino, wd, n, k, deletions = 0;
	char rec[64];

	mkdir("/mac/burst", 0755);
	mkdir("/mac/burst/u", 0755);
	put_file("/mac/burst/other", "x");
	EXPECT(exists("/share/burst"), "no folder");
	ino = new_inotify();
	wd = watch(ino, "/share/burst");
	/* Read after each record: inotify folds an event into an identical one still unread. */
	for (k = 0; k < 10; k++) {
		snprintf(rec, sizeof(rec), "burst/u/f%d", k);
		EXPECT(put(share_fd, OP_REMOVED, 0, 0, rec, NULL) == 0, "removal %d refused", k);
		n = events(ino, got, 32);
		EXPECT(n == (k == 0) && (n == 0 || (got[0].wd == wd &&
						   got[0].mask == (IN_DELETE | IN_ISDIR) &&
						   strcmp(got[0].name, "u") == 0)),
		       "removal %d: %d events, first %#x '%s'", k, n, n ? got[0].mask : 0,
		       n ? got[0].name : "");
	}
	EXPECT(put(share_fd, OP_CREATED, 0, 0, "burst/other", NULL) == 0, "created refused");
	n = events(ino, got, 32);
	EXPECT(n == 2 && got[0].mask == IN_CREATE && got[1].mask == IN_CLOSE_WRITE,
	       "created: %d events", n);
	for (k = 0; k < 2; k++) {
		snprintf(rec, sizeof(rec), "burst/u/g%d", k);
		EXPECT(put(share_fd, OP_REMOVED, 0, 0, rec, NULL) == 0, "removal refused");
		n = events(ino, got, 32);
		deletions += n;
		EXPECT(n == (k == 0) && (n == 0 || got[0].mask == (IN_DELETE | IN_ISDIR)),
		       "removal %d after a created record: %d events", k, n);
	}
	close(ino);
	EXPECT(deletions == 1, "after a created record: %d deletions of u", deletions);
	return PASS;
}

/* A tmpfs mounted inside the share: lookups do not cross it, and only its parent's removal
 * takes it away. */
static int mount_in_share(void)
{
	const char *where = "/share/mnt/d/m";
	long r;

	mkdir("/mac/mnt", 0755);
	mkdir("/mac/mnt/d", 0755);
	mkdir("/mac/mnt/d/m", 0755);
	EXPECT(mount("inner", where, "tmpfs", 0, NULL) == 0, "mount: %s", strerror(errno));
	put_file("/share/mnt/d/m/x", "x");
	r = put(share_fd, OP_CREATED, 0, 0, "mnt/d/m/x", NULL);
	EXPECT(r == -EXDEV, "created across the mount answered %ld", r);
	r = put(share_fd, OP_ATTRIB, 0, 0, "mnt/d", NULL);
	EXPECT(r == 0 && mounted_at(where), "attrib of the parent: %ld, mounted %d", r,
	       mounted_at(where));
	r = put(share_fd, OP_MODIFIED, 0, 0, "mnt/d", NULL);
	EXPECT(r == 0 && mounted_at(where), "modified of the parent: %ld, mounted %d", r,
	       mounted_at(where));
	r = put(share_fd, OP_CREATED, 0, 0, "mnt/d", NULL);
	EXPECT(r == 0 && mounted_at(where), "created of the parent: %ld, mounted %d", r,
	       mounted_at(where));
	r = put(share_fd, OP_MOVED_TO, 0, 0, "mnt/d", NULL);
	EXPECT(r == 0 && mounted_at(where), "moved-to of the parent: %ld, mounted %d", r,
	       mounted_at(where));
	r = put(share_fd, OP_FORGET, 0, 0, "mnt/d", NULL);
	EXPECT(r == 0 && mounted_at(where), "forget of the parent: %ld, mounted %d", r,
	       mounted_at(where));
	r = put(share_fd, OP_FORGET, 0, 0, "mnt", NULL);
	EXPECT(r == 0 && mounted_at(where), "forget of the grandparent: %ld, mounted %d", r,
	       mounted_at(where));
	EXPECT(exists("/share/mnt/d/m/x"), "the mount's file is gone");
	r = put(share_fd, OP_REMOVED, 0, 0, "mnt/d", NULL);
	EXPECT(r == 0, "removed of the parent answered %ld", r);
	EXPECT(!mounted_at(where), "the mount outlived its removed parent");
	return PASS;
}

/* ---------------------------------------------------------------------------------------- */
/* Renames between two names of one file */

static double now(void)
{
	struct timespec t;

	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec + t.tv_nsec / 1e9;
}

static double rename_pairs(int pairs)
{
	double start;
	int k;

	put_file("/tmp/perf-a", "x");
	start = now();
	for (k = 0; k < pairs; k++) {
		rename("/tmp/perf-a", "/tmp/perf-b");
		rename("/tmp/perf-b", "/tmp/perf-a");
	}
	return now() - start;
}

/* 20,000 renames, the best of three runs after a warm-up: the guest shares its host. */
static double rename_run(void)
{
	double best = 1e9;
	int k;

	rename_pairs(1000);
	for (k = 0; k < 3; k++) {
		double t = rename_pairs(10000);

		if (t < best)
			best = t;
	}
	return best;
}

/*
 * What the rename probe costs every rename on the guest, a figure rather than a verdict: a
 * guest booted for figures (run-qemu --figures) runs it alone, before anything asks for rename
 * reports, since the probe stays once placed.
 */
static int rename_cost(void)
{
	double before, after;
	int fd;

	before = rename_run();
	fd = attached("/share", FLAG_RENAMES);
	if (fd < 0) {
		printf("rename cost: attach with rename reports refused\n");
		return FAIL;
	}
	after = rename_run();
	close(fd);
	printf("figure: 20000 tmpfs renames: %.3f s without the probe, %.3f s with it "
	       "(%.2f and %.2f us each)\n", before, after, before / 20000 * 1e6,
	       after / 20000 * 1e6);
	return PASS;
}

/* Two names of one file in one directory, then the guest renames one onto the other. */
static int two_names(const char *dir, const char *a, const char *b)
{
	char pa[512], pb[512];

	snprintf(pa, sizeof(pa), "%s/%s", dir, a);
	snprintf(pb, sizeof(pb), "%s/%s", dir, b);
	if (!exists(pa) && put_file(pa, "x") != 0)
		return -1;
	unlink(pb);
	if (link(pa, pb) != 0)
		return -1;
	return rename(pa, pb);
}

static int nothing_waiting(int fd)
{
	return take(fd, RECORD_MAX, NULL) == -EAGAIN;
}

/* The one record waiting on fd names path1 and path2, and nothing else waits. */
static int only_record(int fd, const char *path1, const char *path2)
{
	struct read_record rec;
	long r = take(fd, RECORD_MAX, &rec);

	EXPECT(r > 0 && strcmp(rec.path1, path1) == 0 && strcmp(rec.path2, path2) == 0,
	       "read %ld: '%s' -> '%s'", r, r > 0 ? rec.path1 : "", r > 0 ? rec.path2 : "");
	EXPECT(nothing_waiting(fd), "more than the rename of '%s' was queued", path1);
	return PASS;
}

struct rename_case {
	const char *name;
	const char *dir;	/* where the guest renames */
	const char *a, *b;
	const char *path1, *path2;	/* the record, or NULL for none */
};

static const struct rename_case rename_cases[] = {
	{ "in the root", "/share", "rootA", "rootB", "rootA", "rootB" },
	{ "in a folder", "/share/rn", "sub-a", "sub-b", "rn/sub-a", "rn/sub-b" },
	{ "deeper", "/share/rn/deep", "x", "X", "rn/deep/x", "rn/deep/X" },
	{ "on tmpfs", "/tmp", "ta", "tb", NULL, NULL },
};

static int rename_table(void)
{
	int fd = attached("/share", FLAG_RENAMES);
	size_t i;

	EXPECT(fd >= 0, "attach refused");
	fcntl(fd, F_SETFL, O_NONBLOCK);
	mkdir("/share/rn", 0755);
	mkdir("/share/rn/deep", 0755);
	for (i = 0; i < sizeof(rename_cases) / sizeof(rename_cases[0]); i++) {
		const struct rename_case *c = &rename_cases[i];
		struct read_record rec;
		long r;

		EXPECT(two_names(c->dir, c->a, c->b) == 0, "%s: %s", c->name, strerror(errno));
		r = take(fd, RECORD_MAX, &rec);
		if (!c->path1) {
			EXPECT(r == -EAGAIN, "%s: read answered %ld", c->name, r);
			continue;
		}
		EXPECT(r > 0, "%s: read answered %ld", c->name, r);
		EXPECT(strcmp(rec.path1, c->path1) == 0 && strcmp(rec.path2, c->path2) == 0,
		       "%s: '%s' -> '%s'", c->name, rec.path1, rec.path2);
		EXPECT(nothing_waiting(fd), "%s: more than one record", c->name);
	}
	close(fd);
	return PASS;
}

/* Renames that are not two names of one file give nothing. */
static int ordinary_renames(void)
{
	int fd = attached("/share", FLAG_RENAMES);

	EXPECT(fd >= 0, "attach refused");
	fcntl(fd, F_SETFL, O_NONBLOCK);
	put_file("/share/plain-a", "x");
	put_file("/share/plain-c", "y");
	EXPECT(rename("/share/plain-a", "/share/plain-b") == 0, "rename to a new name");
	EXPECT(nothing_waiting(fd), "a rename to a new name was reported");
	EXPECT(rename("/share/plain-b", "/share/plain-c") == 0, "rename over another file");
	EXPECT(nothing_waiting(fd), "a rename over another file was reported");
	EXPECT(rename("/share/plain-c", "/share/plain-c") == 0, "rename onto itself");
	EXPECT(nothing_waiting(fd), "a rename onto itself was reported");
	close(fd);
	return PASS;
}

/* The vfat disk, where "foo" and "FOO" are one entry: its renames never reach the share's
 * reader. */
static int vfat_renames(void)
{
	int share = attached("/share", FLAG_RENAMES);
	struct statfs fs;
	struct stat st;

	EXPECT(share >= 0, "attach refused");
	fcntl(share, F_SETFL, O_NONBLOCK);
	EXPECT(statfs("/vfat", &fs) == 0 && fs.f_type == MSDOS_SUPER_MAGIC, "no vfat disk at /vfat");
	EXPECT(put_file("/vfat/foo", "x") == 0, "no vfat disk: %s", strerror(errno));
	EXPECT(rename("/vfat/foo", "/vfat/FOO") == 0, "rename: %s", strerror(errno));
	EXPECT(nothing_waiting(share), "a vfat rename reached the share's reader");
	EXPECT(stat("/vfat/foo", &st) == 0, "the file is gone");
	close(share);
	return PASS;
}

/* A rename on the same file system but outside the attached root is not reported. */
static int outside_root(void)
{
	int fd, verdict;

	mkdir("/share/inside", 0755);
	mkdir("/share/outside", 0755);
	fd = attached("/share/inside", FLAG_RENAMES);
	EXPECT(fd >= 0, "attach refused");
	fcntl(fd, F_SETFL, O_NONBLOCK);
	EXPECT(two_names("/share/outside", "o1", "o2") == 0, "outside: %s", strerror(errno));
	EXPECT(two_names("/share/inside", "i1", "i2") == 0, "inside: %s", strerror(errno));
	verdict = only_record(fd, "i1", "i2");
	close(fd);
	return verdict;
}

static int kmsg_has(const char *needle)
{
	char line[2048];
	int fd = open("/dev/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC), found = 0;

	if (fd < 0)
		return -1;
	for (;;) {
		ssize_t n = read(fd, line, sizeof(line) - 1);

		if (n < 0 && errno == EPIPE)
			continue;
		if (n <= 0)
			break;
		line[n] = '\0';
		if (strstr(line, needle))
			found = 1;
	}
	close(fd);
	return found;
}

/* At most 64 wait; the 65th is counted and the count logged at close. */
static int queue_bound(void)
{
	struct read_record rec;
	char a[32], b[32];
	int fd = attached("/share", FLAG_RENAMES), k;
	long r;

	EXPECT(fd >= 0, "attach refused");
	fcntl(fd, F_SETFL, O_NONBLOCK);
	mkdir("/share/bound", 0755);
	for (k = 0; k < 65; k++) {
		snprintf(a, sizeof(a), "a%d", k);
		snprintf(b, sizeof(b), "b%d", k);
		EXPECT(two_names("/share/bound", a, b) == 0, "rename %d: %s", k, strerror(errno));
	}
	for (k = 0; k < 64; k++) {
		r = take(fd, RECORD_MAX, &rec);
		snprintf(a, sizeof(a), "bound/a%d", k);
		EXPECT(r > 0 && strcmp(rec.path1, a) == 0, "record %d: %ld '%s'", k, r,
		       r > 0 ? rec.path1 : "");
	}
	EXPECT(nothing_waiting(fd), "a 65th record");
	EXPECT(kmsg_has("larkwell_notify: 1 case-only renames") == 0, "logged before close");
	close(fd);
	EXPECT(kmsg_has("larkwell_notify: 1 case-only renames were not queued (more than 64 "
			"waiting)") == 1,
	       "no close line in the kernel log");
	return PASS;
}

/* Reads: the buffer size, non-blocking reads and poll. */
static int read_rules(void)
{
	struct pollfd p;
	struct read_record rec;
	int fd = attached("/share", FLAG_RENAMES);
	long r;

	EXPECT(fd >= 0, "attach refused");
	fcntl(fd, F_SETFL, O_NONBLOCK);
	p.fd = fd;
	p.events = POLLIN | POLLOUT;
	EXPECT(poll(&p, 1, 0) == 1 && p.revents == POLLOUT, "empty queue polls %#x", p.revents);
	EXPECT(take(fd, RECORD_MAX, NULL) == -EAGAIN, "non-blocking read of an empty queue");
	mkdir("/share/rr", 0755);
	EXPECT(two_names("/share/rr", "p", "q") == 0, "rename: %s", strerror(errno));
	EXPECT(poll(&p, 1, 0) == 1 && p.revents == (POLLIN | POLLOUT), "waiting record polls %#x",
	       p.revents);
	r = take(fd, 4096, NULL);
	EXPECT(r == -EINVAL, "a 4096-byte read answered %ld", r);
	r = take(fd, RECORD_MAX - 1, NULL);
	EXPECT(r == -EINVAL, "an 8201-byte read answered %ld", r);
	r = take(fd, RECORD_MAX, &rec);
	EXPECT(r == 18 && strcmp(rec.path1, "rr/p") == 0 && strcmp(rec.path2, "rr/q") == 0,
	       "read %ld", r);
	EXPECT(poll(&p, 1, 0) == 1 && p.revents == POLLOUT, "read queue polls %#x", p.revents);
	close(fd);
	return PASS;
}

/* Two files attached with reports both receive a rename. */
static int two_files(void)
{
	struct read_record r1, r2;
	int f1 = attached("/share", FLAG_RENAMES), f2 = attached("/share", FLAG_RENAMES);

	EXPECT(f1 >= 0 && f2 >= 0, "attach refused");
	fcntl(f1, F_SETFL, O_NONBLOCK);
	fcntl(f2, F_SETFL, O_NONBLOCK);
	EXPECT(two_names("/share", "twoA", "twoB") == 0, "rename: %s", strerror(errno));
	EXPECT(take(f1, RECORD_MAX, &r1) > 0 && take(f2, RECORD_MAX, &r2) > 0, "a file missed it");
	EXPECT(strcmp(r1.path1, "twoA") == 0 && strcmp(r2.path1, "twoA") == 0, "paths differ");
	close(f1);
	close(f2);
	return PASS;
}

struct reader {
	int fd;
	long answer;
	struct read_record rec;
};

static void *blocking_reader(void *arg)
{
	struct reader *r = arg;

	r->answer = take(r->fd, RECORD_MAX, &r->rec);
	return NULL;
}

/* Two blocking readers of one file each receive a different record. */
static int two_readers(void)
{
	struct reader r[2];
	pthread_t t[2];
	int fd = attached("/share", FLAG_RENAMES), k;

	EXPECT(fd >= 0, "attach refused");
	for (k = 0; k < 2; k++) {
		r[k].fd = fd;
		pthread_create(&t[k], NULL, blocking_reader, &r[k]);
	}
	usleep(200000);
	mkdir("/share/tr", 0755);
	EXPECT(two_names("/share/tr", "one", "ONE") == 0, "rename: %s", strerror(errno));
	EXPECT(two_names("/share/tr", "two", "TWO") == 0, "rename: %s", strerror(errno));
	for (k = 0; k < 2; k++) {
		struct timespec deadline;

		clock_gettime(CLOCK_REALTIME, &deadline);
		deadline.tv_sec += 10;
		/* A reader still waiting stays so: the guest ends with the run. */
		EXPECT(pthread_timedjoin_np(t[k], NULL, &deadline) == 0, "reader %d still waits", k);
	}
	close(fd);
	EXPECT(r[0].answer > 0 && r[1].answer > 0, "answers %ld %ld", r[0].answer, r[1].answer);
	EXPECT(strcmp(r[0].rec.path1, r[1].rec.path1) != 0, "both read '%s'", r[0].rec.path1);
	return PASS;
}

static void on_alarm(int sig)
{
	(void)sig;
}

/* A blocking read on a file that never asked for reports waits until a signal. */
static int interrupted_reads(void)
{
	struct sigaction sa;
	const char *kinds[] = { "attached without reports", "never attached" };
	int k;

	memset(&sa, 0, sizeof(sa));
	sa.sa_handler = on_alarm;	/* no SA_RESTART: the read answers EINTR */
	sigaction(SIGALRM, &sa, NULL);
	for (k = 0; k < 2; k++) {
		int fd = k == 0 ? attached("/share", 0) : dev_open(0);
		double start;
		long r;

		EXPECT(fd >= 0, "%s: open", kinds[k]);
		EXPECT(two_names("/share", "intA", "intB") == 0, "rename: %s", strerror(errno));
		start = now();
		alarm(1);
		r = take(fd, RECORD_MAX, NULL);
		alarm(0);
		EXPECT(r == -EINTR && now() - start > 0.5, "%s: blocking read answered %ld",
		       kinds[k], r);
		fcntl(fd, F_SETFL, O_NONBLOCK);
		r = take(fd, RECORD_MAX, NULL);
		close(fd);
		EXPECT(r == -EAGAIN, "%s: non-blocking read answered %ld", kinds[k], r);
	}
	signal(SIGALRM, SIG_DFL);
	return PASS;
}

/* ---------------------------------------------------------------------------------------- */
/* Stress */

static volatile int stop_stress;

struct writer {
	int fd;
	long count;
};

static void *stress_writer(void *arg)
{
	const uint8_t ops[] = { OP_MODIFIED, OP_ATTRIB, OP_REMOVED, OP_FORGET, OP_CREATED,
				OP_RENAME, OP_MOVED_FROM, OP_MOVED_TO };
	struct writer *w = arg;
	int fd = w->fd, k = 0;
	char p1[64], p2[64];

	while (!stop_stress) {
		uint8_t op = ops[k % 8];

		snprintf(p1, sizeof(p1), "stress/f%d", k % 7);
		snprintf(p2, sizeof(p2), "stress/f%d", (k + 3) % 7);
		put(fd, op, 0, 0, p1, op == OP_RENAME ? p2 : NULL);
		if (k % 50 == 0)
			put(fd, OP_FORGET, 0, 0, NULL, NULL);
		k++;
	}
	w->count = k;
	return NULL;
}

static void *stress_renamer(void *arg)
{
	int id = *(int *)arg, k = 0;
	char a[64], b[64];

	while (!stop_stress) {
		snprintf(a, sizeof(a), "r%d-%d", id, k % 5);
		snprintf(b, sizeof(b), "R%d-%d", id, k % 5);
		two_names("/share/stress", a, b);
		snprintf(a, sizeof(a), "/share/stress/f%d", k % 7);
		put_file(a, "stress");
		snprintf(b, sizeof(b), "/share/stress/f%d", (k + 1) % 7);
		rename(a, b);
		k++;
	}
	return NULL;
}

static int stress(void)
{
	pthread_t w[2], r[2];
	/* Both writers on one open file: its records are taken one at a time. */
	int shared = attached("/share", 0);
	struct writer writers[2] = { { shared, 0 }, { shared, 0 } };
	int ids[2] = { 0, 1 }, reader = attached("/share", FLAG_RENAMES), k, records = 0;
	double end;

	EXPECT(reader >= 0 && shared >= 0, "attach refused");
	mkdir("/share/stress", 0755);
	stop_stress = 0;
	for (k = 0; k < 2; k++) {
		pthread_create(&w[k], NULL, stress_writer, &writers[k]);
		pthread_create(&r[k], NULL, stress_renamer, &ids[k]);
	}
	end = now() + 3;
	while (now() < end) {
		struct pollfd p = { reader, POLLIN, 0 };

		if (poll(&p, 1, 100) == 1 && take(reader, RECORD_MAX, NULL) > 0)
			records++;
	}
	stop_stress = 1;
	for (k = 0; k < 2; k++) {
		pthread_join(w[k], NULL);
		pthread_join(r[k], NULL);
	}
	close(reader);
	close(shared);
	printf("figure: stress: %ld and %ld records written, %d renames read\n",
	       writers[0].count, writers[1].count, records);
	EXPECT(writers[0].count > 0 && writers[1].count > 0 && records > 0, "nothing happened");
	return PASS;
}

/* ---------------------------------------------------------------------------------------- */
/* Another user of the guest */

#define NOBODY 65534

/* Starts fn(arg) in a child that is uid and gid 65534; its pid, or -1. */
static pid_t as_nobody(int (*fn)(void *), void *arg)
{
	pid_t pid = fork();

	if (pid == 0) {
		if (setgroups(0, NULL) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
			_exit(100);
		_exit(fn(arg));
	}
	return pid;
}

/* The child's exit code, or -1 when it did not exit by itself. */
static int child_exit(pid_t pid)
{
	int status;

	if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}

#define RACE_NAME_LEN 200
/* Each watcher's group copies the name once per event: many widen the window. */
#define RACE_GROUPS 24
/* Long enough for the module this mends to overwrite a red zone here, under emulation. */
#define RACE_SECONDS 8

struct race {
	volatile int stop;
	long renames;
	char from[64];
	char to[64 + RACE_NAME_LEN];
};

static void *race_renamer(void *arg)
{
	struct race *race = arg;
	long n = 0;

	while (!race->stop) {
		n += rename(race->from, race->to) == 0;
		n += rename(race->to, race->from) == 0;
	}
	__atomic_add_fetch(&race->renames, n, __ATOMIC_RELAXED);
	return NULL;
}

static int race_renamers(void *arg)
{
	pthread_t t[3];
	int k;

	for (k = 0; k < 3; k++)
		if (pthread_create(&t[k], NULL, race_renamer, arg) != 0)
			return 1;
	for (k = 0; k < 3; k++)
		pthread_join(t[k], NULL);
	return 0;
}

/*
 * The number of kmalloc caches, where the module's objects and the events it names live, if
 * the allocator checks every one of them (red zones, poison, sanity, owners); 0 if one goes
 * unchecked. The guest checks only those caches: checking every cache costs most of its boot.
 */
static int kmalloc_caches_checked(void)
{
	static const char *const checks[] = { "sanity_checks", "red_zone", "poison", "store_user" };
	DIR *slabs = opendir("/sys/kernel/slab");
	struct dirent *d;
	int caches = 0, unchecked = 0;
	size_t k;

	if (!slabs)
		return 0;
	while ((d = readdir(slabs)) != NULL) {
		if (strncmp(d->d_name, "kmalloc-", 8) != 0)
			continue;
		caches++;
		for (k = 0; k < sizeof(checks) / sizeof(checks[0]); k++) {
			char path[512], value[16];

			snprintf(path, sizeof(path), "/sys/kernel/slab/%s/%s", d->d_name, checks[k]);
			if (get_file(path, value, sizeof(value)) != 0 || value[0] != '1')
				unchecked++;
		}
	}
	closedir(slabs);
	return unchecked ? 0 : caches;
}

/*
 * The guest's own processes rename an entry while the host's records for it are replayed.
 * Each event must carry one whole name the entry had, and the allocator, checking every
 * object's red zones, must have nothing to say.
 */
static int replay_rename_race(void)
{
	struct race *race = mmap(NULL, sizeof(*race), PROT_READ | PROT_WRITE,
				 MAP_SHARED | MAP_ANONYMOUS, -1, 0);
	char long_name[RACE_NAME_LEN + 1];
	struct event got[32];
	long replays = 0, named = 0;
	int ino[RACE_GROUPS], wd[RACE_GROUPS], exit_code, g;
	pid_t pid;
	double end, next_look;

	EXPECT(kmalloc_caches_checked() > 0, "the allocator leaves a kmalloc cache unchecked");
	EXPECT(race != MAP_FAILED, "mmap: %s", strerror(errno));
	memset(long_name, 'L', RACE_NAME_LEN);
	long_name[RACE_NAME_LEN] = '\0';
	mkdir("/mac/race", 0777);
	chmod("/mac/race", 0777);
	EXPECT(put_file("/mac/race/x", "x") == 0, "no file to rename");
	snprintf(race->from, sizeof(race->from), "/share/race/x");
	snprintf(race->to, sizeof(race->to), "/share/race/%s", long_name);
	for (g = 0; g < RACE_GROUPS; g++) {
		ino[g] = new_inotify();
		wd[g] = inotify_add_watch(ino[g], "/share/race", IN_CREATE | IN_MOVED_TO);
		EXPECT(wd[g] >= 0, "watch: %s", strerror(errno));
	}
	pid = as_nobody(race_renamers, race);
	EXPECT(pid > 0, "fork: %s", strerror(errno));
	end = now() + RACE_SECONDS;
	next_look = now() + 0.5;
	while (now() < end) {
		int n, k;

		if (now() > next_look) {
			if (kmsg_has("Redzone") != 0)
				break;
			next_look = now() + 0.5;
		}

		replays += put(share_fd, OP_CREATED, 0, 0, "race/x", NULL) == 0;
		replays += put(share_fd, OP_MOVED_TO, 0, 0, "race/x", NULL) == 0;
		/* Reading frees each event, and the allocator checks its red zones then. */
		for (g = 0; g < RACE_GROUPS; g++) {
			n = events(ino[g], got, 32);
			for (k = 0; k < n && k < 32; k++) {
				if (got[k].wd != wd[g])
					continue;
				named++;
				if (strcmp(got[k].name, "x") != 0 &&
				    strcmp(got[k].name, long_name) != 0) {
					race->stop = 1;
					child_exit(pid);
					return failf("an event named '%.40s' (%zu bytes)",
						     got[k].name, strlen(got[k].name));
				}
			}
		}
	}
	race->stop = 1;
	exit_code = child_exit(pid);
	for (g = 0; g < RACE_GROUPS; g++) {
		events(ino[g], got, 32);
		close(ino[g]);
	}
	EXPECT(exit_code == 0, "the renaming child ended with %d", exit_code);
	printf("figure: rename race: %ld replays accepted, %ld renames by uid %d, %ld events\n",
	       replays, race->renames, NOBODY, named);
	EXPECT(replays > 0 && race->renames > 0, "no race: %ld replays, %ld renames", replays,
	       race->renames);
	EXPECT(kmsg_has("Redzone") == 0, "the kernel log reports an overwritten red zone");
	EXPECT(kmsg_has("BUG ") == 0 && kmsg_has("BUG:") == 0, "the kernel log holds a BUG line");
	munmap(race, sizeof(*race));
	return PASS;
}

/* Twice as many case-only renames as the queue holds, in the folder arg names. */
static int many_renames(void *arg)
{
	char a[32], b[32];
	int k;

	for (k = 0; k < 2 * 64; k++) {
		snprintf(a, sizeof(a), "r%d", k);
		snprintf(b, sizeof(b), "R%d", k);
		if (two_names(arg, a, b) != 0)
			return 1;
	}
	return 0;
}

/* Another user's renames elsewhere on the share's file system take no place in the queue. */
static int others_renames(void)
{
	int fd, exit_code, verdict;

	mkdir("/mac/own", 0755);
	mkdir("/mac/crowd", 0777);
	chmod("/mac/crowd", 0777);
	fd = attached("/share/own", FLAG_RENAMES);
	EXPECT(fd >= 0, "attach refused");
	fcntl(fd, F_SETFL, O_NONBLOCK);
	exit_code = child_exit(as_nobody(many_renames, (void *)"/share/crowd"));
	EXPECT(exit_code == 0, "uid %d's renames ended with %d", NOBODY, exit_code);
	EXPECT(two_names("/share/own", "mine", "MINE") == 0, "rename: %s", strerror(errno));
	verdict = only_record(fd, "mine", "MINE");
	close(fd);
	return verdict;
}

/*
 * A folder anyone may flood with renames and one of uid 0's own under the share, and a
 * reader attached to the whole share that does not wait; its descriptor, or -1.
 */
static int flood_share(const char *flood, const char *fair)
{
	int fd;

	mkdir(flood, 0777);
	chmod(flood, 0777);
	mkdir(fair, 0755);
	fd = attached("/share", FLAG_RENAMES);
	if (fd >= 0)
		fcntl(fd, F_SETFL, O_NONBLOCK);
	return fd;
}

/*
 * One user filling the queue under the root leaves room for another user's report: the
 * flood's oldest report gives way to it, and the rest of the flood waits as it came.
 */
static int flooded_queue(void)
{
	struct read_record rec;
	char want[32];
	int fd, exit_code, k, mine = 0, theirs = 0, in_order = 1;
	long r;

	fd = flood_share("/share/flood", "/share/fair");
	EXPECT(fd >= 0, "attach refused");
	exit_code = child_exit(as_nobody(many_renames, (void *)"/share/flood"));
	EXPECT(exit_code == 0, "uid %d's renames ended with %d", NOBODY, exit_code);
	EXPECT(two_names("/share/fair", "mine", "MINE") == 0, "rename: %s", strerror(errno));
	for (k = 0; k < 64; k++) {
		r = take(fd, RECORD_MAX, &rec);
		EXPECT(r > 0, "record %d: read answered %ld", k, r);
		if (strcmp(rec.path1, "fair/mine") == 0 && strcmp(rec.path2, "fair/MINE") == 0) {
			mine++;
			continue;
		}
		snprintf(want, sizeof(want), "flood/r%d", theirs + 1);
		in_order &= strcmp(rec.path1, want) == 0;
		theirs++;
	}
	EXPECT(nothing_waiting(fd), "more than 64 records waited");
	close(fd);
	EXPECT(mine == 1 && theirs == 63, "%d of uid 0's reports and %d of uid %d's", mine, theirs,
	       NOBODY);
	EXPECT(in_order, "uid %d's reports are not its second to its 64th in order", NOBODY);
	return PASS;
}

/*
 * A user with a range of subordinate uids: a user namespace that uid NOBODY made, with 64 uids
 * of its own. Each of them filling the queue in turn must not keep the person's report out:
 * they are one user, the namespace's owner, and give way as one user's flood does.
 */
#define NS_UIDS 64
#define NS_FIRST_KUID 200000

/* A few case-only renames by one uid of the namespace, in dir. */
static int ns_uid_renames(const char *dir, int uid)
{
	char a[32], b[32];
	int k;

	for (k = 0; k < 4; k++) {
		snprintf(a, sizeof(a), "u%dr%d", uid, k);
		snprintf(b, sizeof(b), "U%dR%d", uid, k);
		if (two_names(dir, a, b) != 0)
			return 1;
	}
	return 0;
}

/* One write, as the kernel takes a uid or gid map. */
static int write_map(pid_t pid, const char *which, const char *map)
{
	char path[64];
	int fd, ok;

	snprintf(path, sizeof(path), "/proc/%d/%s", (int)pid, which);
	fd = open(path, O_WRONLY);
	if (fd < 0)
		return -1;
	ok = write(fd, map, strlen(map)) == (ssize_t)strlen(map);
	close(fd);
	return ok ? 0 : -1;
}

/*
 * The namespace's maker: uid NOBODY makes it, says so on up, waits for its maps on down, then
 * runs each of its uids' renames, one after another. 77 when it may not make one.
 */
static int ns_maker(int up, int down)
{
	char c = 0;
	int i;

	if (setgroups(0, NULL) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
		return 100;
	if (unshare(CLONE_NEWUSER) != 0)
		return 77;
	if (write(up, "u", 1) != 1 || read(down, &c, 1) != 1)
		return 101;
	for (i = 0; i < NS_UIDS; i++) {
		pid_t pid = fork();

		if (pid == 0) {
			if (setresgid(0, 0, 0) != 0 || setresuid(i, i, i) != 0)
				_exit(102);
			_exit(ns_uid_renames("/share/nsflood", i));
		}
		if (child_exit(pid) != 0)
			return 103;
	}
	return 0;
}

static int namespace_flood(void)
{
	struct read_record rec;
	char map[64], c;
	int fd, up[2], down[2], exit_code, mine = 0, theirs = 0;
	pid_t pid;
	long r;

	fd = flood_share("/share/nsflood", "/share/nsfair");
	EXPECT(fd >= 0, "attach refused");
	EXPECT(pipe(up) == 0 && pipe(down) == 0, "pipe: %s", strerror(errno));
	pid = fork();
	EXPECT(pid >= 0, "fork: %s", strerror(errno));
	if (pid == 0) {
		close(up[0]);
		close(down[1]);
		_exit(ns_maker(up[1], down[0]));
	}
	close(up[1]);
	close(down[0]);
	if (read(up[0], &c, 1) != 1) {
		exit_code = child_exit(pid);
		close(up[0]);
		close(down[1]);
		close(fd);
		if (exit_code == 77)
			return skipf("uid %d may not make a user namespace", NOBODY);
		return failf("the namespace's maker ended with %d", exit_code);
	}
	snprintf(map, sizeof(map), "0 %d %d\n", NS_FIRST_KUID, NS_UIDS);
	EXPECT(write_map(pid, "uid_map", map) == 0 && write_map(pid, "gid_map", map) == 0,
	       "the namespace's maps: %s", strerror(errno));
	EXPECT(write(down[1], "m", 1) == 1, "pipe: %s", strerror(errno));
	exit_code = child_exit(pid);
	close(up[0]);
	close(down[1]);
	EXPECT(exit_code == 0, "the namespace's renames ended with %d", exit_code);

	EXPECT(two_names("/share/nsfair", "mine", "MINE") == 0, "rename: %s", strerror(errno));
	while ((r = take(fd, RECORD_MAX, &rec)) > 0) {
		if (strcmp(rec.path1, "nsfair/mine") == 0 && strcmp(rec.path2, "nsfair/MINE") == 0)
			mine++;
		else
			theirs++;
	}
	close(fd);
	EXPECT(r == -EAGAIN, "read answered %ld", r);
	EXPECT(mine == 1, "%d of uid 0's reports beside %d of the %d uids of uid %d's namespace", mine,
	       theirs, NS_UIDS, NOBODY);
	return PASS;
}

/*
 * The same subordinate uids renaming through set-uid copies of a program, run from outside
 * their namespace: each copy renames as its own uid in the guest's first namespace, so each is
 * a user of its own, one report waiting apiece. The attached person's report must still find
 * its place: a share of the queue is theirs.
 */
#define SUID_COPIES 64

/* What a set-uid copy runs: two case-only renames in dir as the copy's owner. */
static int suid_renames(const char *dir, const char *tag)
{
	char a[48], b[48];
	int k;

	for (k = 0; k < 2; k++) {
		snprintf(a, sizeof(a), "s%sr%d", tag, k);
		snprintf(b, sizeof(b), "S%sR%d", tag, k);
		if (two_names(dir, a, b) != 0)
			return 1;
	}
	return 0;
}

/* A copy of this program at path, set-uid to uid; 0 when made. */
static int suid_copy(const char *path, uid_t uid)
{
	char buf[65536];
	int in = open("/proc/self/exe", O_RDONLY), out;
	ssize_t n;

	if (in < 0)
		return -1;
	out = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0755);
	if (out < 0) {
		close(in);
		return -1;
	}
	while ((n = read(in, buf, sizeof(buf))) > 0)
		if (write(out, buf, (size_t)n) != n)
			n = -1;
	close(in);
	close(out);
	if (n < 0 || chown(path, uid, uid) != 0 || chmod(path, 04755) != 0)
		return -1;
	return 0;
}

/* The person's own case-only renames in dir, count of them named tag0.., as uid 0. */
static int own_renames(const char *dir, const char *tag, int count)
{
	char a[32], b[32];
	int k;

	for (k = 0; k < count; k++) {
		snprintf(a, sizeof(a), "%s%d", tag, k);
		snprintf(b, sizeof(b), "%s%d", tag, k);
		b[0] = (char)(b[0] - 'a' + 'A');
		if (two_names(dir, a, b) != 0)
			return -1;
	}
	return 0;
}

/*
 * The person's renames before the copies run and after: the share holds those that waited as
 * well as it admits the new ones.
 */
struct suid_case {
	const char *name;
	int before, after;
};

static const struct suid_case suid_cases[] = {
	{ "one of the person's after", 0, 1 },
	{ "ten of the person's before", 10, 0 },
	{ "ten before and one after", 10, 1 },
};

static int suid_copies(void)
{
	static int made;
	char path[64];
	int i;

	if (made)
		return PASS;
	mkdir("/tmp", 01777);
	mkdir("/tmp/suid", 0755);
	for (i = 0; i < SUID_COPIES; i++) {
		snprintf(path, sizeof(path), "/tmp/suid/copy%d", i);
		EXPECT(suid_copy(path, (uid_t)(NS_FIRST_KUID + i)) == 0, "copy %d: %s", i,
		       strerror(errno));
	}
	made = 1;
	return PASS;
}

static int suid_case(const struct suid_case *c, int index)
{
	struct read_record rec;
	char path[64], tag[16], flood[48], fair[48], fair_rel[48];
	int fd, i, early = 0, late = 0, theirs = 0;
	long r;

	snprintf(flood, sizeof(flood), "/share/suidflood%d", index);
	snprintf(fair, sizeof(fair), "/share/suidfair%d", index);
	snprintf(fair_rel, sizeof(fair_rel), "suidfair%d/", index);
	fd = flood_share(flood, fair);
	EXPECT(fd >= 0, "%s: attach refused", c->name);
	EXPECT(own_renames(fair, "early", c->before) == 0, "%s: rename: %s", c->name,
	       strerror(errno));
	for (i = 0; i < SUID_COPIES; i++) {
		pid_t pid;
		int exit_code;

		snprintf(path, sizeof(path), "/tmp/suid/copy%d", i);
		snprintf(tag, sizeof(tag), "%d", i);
		pid = fork();
		EXPECT(pid >= 0, "fork: %s", strerror(errno));
		if (pid == 0) {
			char *const argv[] = { path, (char *)"--suid-renames", flood, tag, NULL };

			if (setgroups(0, NULL) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
				_exit(100);
			execv(path, argv);
			_exit(101);
		}
		exit_code = child_exit(pid);
		EXPECT(exit_code == 0, "%s: copy %d ended with %d", c->name, i, exit_code);
	}
	EXPECT(own_renames(fair, "late", c->after) == 0, "%s: rename: %s", c->name,
	       strerror(errno));
	while ((r = take(fd, RECORD_MAX, &rec)) > 0) {
		size_t n = strlen(fair_rel);

		if (strncmp(rec.path1, fair_rel, n) != 0)
			theirs++;
		else if (strncmp(rec.path1 + n, "early", 5) == 0)
			early++;
		else if (strncmp(rec.path1 + n, "late", 4) == 0)
			late++;
	}
	close(fd);
	EXPECT(r == -EAGAIN, "%s: read answered %ld", c->name, r);
	EXPECT(theirs > 0, "%s: none of the %d set-uid copies' reports waited", c->name,
	       SUID_COPIES);
	EXPECT(early == c->before && late == c->after,
	       "%s: %d of uid 0's %d renames before and %d of %d after, beside %d of %d set-uid "
	       "copies' uids", c->name, early, c->before, late, c->after, theirs, SUID_COPIES);
	return PASS;
}

static int suid_flood(void)
{
	size_t i;
	int verdict = suid_copies();

	for (i = 0; verdict == PASS && i < sizeof(suid_cases) / sizeof(suid_cases[0]); i++)
		verdict = suid_case(&suid_cases[i], (int)i);
	return verdict;
}

static int kernel_log(void)
{
	const char *bad[] = { "BUG:", "BUG ", "WARNING:", "Oops", "Redzone" };
	size_t i;

	for (i = 0; i < sizeof(bad) / sizeof(bad[0]); i++) {
		int found = kmsg_has(bad[i]);

		EXPECT(found == 0, found < 0 ? "no kernel log" : "the kernel log holds \"%s\"",
		       bad[i]);
	}
	return PASS;
}

/* ---------------------------------------------------------------------------------------- */

struct test_case {
	const char *name;
	int (*run)(void);
};

static const struct test_case cases[] = {
	{ "device node and who may open it", device_access },
	{ "record checks", record_table },
	{ "attach checks", attach_table },
	{ "refused file systems", refused_file_systems },
	{ "a FUSE root", fuse_root },
	{ "replayed events", notify_table },
	{ "moved-from and moved-to cookies", moved_cookies },
	{ "modified drops stale bytes", modified_bytes },
	{ "attrib drops stale attributes", attrib_fresh },
	{ "removals under an unlisted folder", removed_burst },
	{ "a mount inside the share", mount_in_share },
	{ "two names of one file", rename_table },
	{ "ordinary renames", ordinary_renames },
	{ "vfat renames", vfat_renames },
	{ "renames outside the root", outside_root },
	{ "queue bound", queue_bound },
	{ "read rules", read_rules },
	{ "two files", two_files },
	{ "two readers", two_readers },
	{ "interrupted reads", interrupted_reads },
	{ "stress", stress },
	{ "replay racing a rename", replay_rename_race },
	{ "other users' renames", others_renames },
	{ "one user's flood leaves room for another", flooded_queue },
	{ "a user namespace's uids flood as their owner", namespace_flood },
	{ "set-uid copies of many uids leave the person's share", suid_flood },
	{ "kernel log", kernel_log },
};

int main(int argc, char **argv)
{
	size_t count = sizeof(cases) / sizeof(cases[0]), i;
	int passed = 0, failed = 0;

	setvbuf(stdout, NULL, _IOLBF, 0);
	/* A set-uid copy of this program, run by suid_flood. */
	if (argc == 4 && strcmp(argv[1], "--suid-renames") == 0)
		return suid_renames(argv[2], argv[3]);
	if (argc > 1 && strcmp(argv[1], "--figures") == 0)
		return fixtures() == 0 && rename_cost() == PASS ? 0 : 1;
	printf("larkwell_notify_selftest: %zu cases\n", count);
	if (fixtures() != 0) {
		printf("FAIL fixtures: %s\n", strerror(errno));
		printf("0 passed, %zu failed\n", count);
		return 1;
	}
	for (i = 0; i < count; i++) {
		int verdict;

		why[0] = '\0';
		verdict = cases[i].run();
		if (verdict == PASS)
			passed++;
		else if (verdict == FAIL)
			failed++;
		printf("%s %s%s%s\n", verdict == PASS ? "PASS" : verdict == FAIL ? "FAIL" : "SKIP",
		       cases[i].name, why[0] ? ": " : "", why);
	}
	printf("%d passed, %d failed\n", passed, failed);
	return failed ? 1 : 0;
}
