/* SPDX-License-Identifier: GPL-2.0 */
/*
 * The records' wire form and the checks of a written record, apart from everything that acts
 * on one, so that the same lines also build as plain C in user space (the fuzz target of the
 * record reader). Whoever includes this provides u8, u16, u32, size_t, bool, memchr and the
 * errno values first.
 */
#ifndef LARKWELL_NOTIFY_RECORD_H
#define LARKWELL_NOTIFY_RECORD_H

#define NOTIFY_OP_CREATED 1
#define NOTIFY_OP_MODIFIED 2
#define NOTIFY_OP_ATTRIB 3
#define NOTIFY_OP_REMOVED 4
#define NOTIFY_OP_MOVED_FROM 5
#define NOTIFY_OP_MOVED_TO 6
#define NOTIFY_OP_RENAME 7
#define NOTIFY_OP_ATTACH 16
#define NOTIFY_OP_FORGET 17
#define NOTIFY_OP_CASE_RENAME 32

#define NOTIFY_FLAG_DIR 0x01
#define NOTIFY_FLAG_RENAMES 0x02

#define NOTIFY_HEADER 8
#define NOTIFY_PATH_MAX 4096
#define NOTIFY_NAME_MAX 255
/* The largest record: a rename with two paths of the longest length. */
#define NOTIFY_RECORD_MAX (NOTIFY_HEADER + 2 + 2 * NOTIFY_PATH_MAX)

/* One written record, its paths pointing into the record's own buffer. */
struct notify_record {
	u8 op;
	u8 flags;
	u32 cookie;
	/* NUL-terminated, or NULL when the record has none. */
	char *path1;
	char *path2;
	u16 len1;
	u16 len2;
};

static inline int check_path(const char *path, size_t len)
{
	size_t i, start = 0;
	bool too_long = false;

	if (len < 1 || len > NOTIFY_PATH_MAX || path[0] == '/')
		return -EINVAL;
	if (memchr(path, '\0', len))
		return -EINVAL;
	for (i = 0; i <= len; i++) {
		size_t n;

		if (i < len && path[i] != '/')
			continue;
		n = i - start;
		if (n == 0)
			return -EINVAL;
		if ((n == 1 && path[start] == '.') ||
		    (n == 2 && path[start] == '.' && path[start + 1] == '.'))
			return -EINVAL;
		if (n > NOTIFY_NAME_MAX)
			too_long = true;
		start = i + 1;
	}
	return too_long ? -ENAMETOOLONG : 0;
}

static inline u16 get_u16(const u8 *p)
{
	return (u16)p[0] | (u16)p[1] << 8;
}

static inline u32 get_u32(const u8 *p)
{
	return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

static inline void put_u16(u8 *p, u16 v)
{
	p[0] = v & 0xff;
	p[1] = v >> 8;
}

/*
 * Reads the written record of `count` bytes at `rec` into `out`. The buffer holds one byte
 * more than the record, which this sets to NUL, as it does the end of path1 of a rename: the
 * paths are then C strings in place. 0, or the error the write answers.
 */
static inline int read_record(u8 *rec, size_t count, struct notify_record *out)
{
	int err;

	if (count < NOTIFY_HEADER || count > NOTIFY_RECORD_MAX)
		return -EINVAL;
	rec[count] = '\0';
	out->op = rec[0];
	out->flags = rec[1];
	out->len1 = get_u16(rec + 2);
	out->cookie = get_u32(rec + 4);
	out->len2 = 0;
	out->path1 = NULL;
	out->path2 = NULL;

	if (out->op == NOTIFY_OP_RENAME) {
		if ((size_t)out->len1 + 10 > count)
			return -EINVAL;
		out->len2 = get_u16(rec + 8 + out->len1);
		if (count != (size_t)out->len1 + out->len2 + 10)
			return -EINVAL;
		if (out->len1) {
			err = check_path((char *)rec + 8, out->len1);
			if (err)
				return err;
		}
		err = out->len2 ? check_path((char *)rec + 10 + out->len1, out->len2) : -EINVAL;
		if (err)
			return err;
		if (!out->len1)
			return -EINVAL;
		out->path1 = (char *)rec + 8;
		out->path2 = (char *)rec + 10 + out->len1;
		out->path1[out->len1] = '\0';
		return 0;
	}
	if (count != (size_t)out->len1 + NOTIFY_HEADER)
		return -EINVAL;
	if (out->len1) {
		err = check_path((char *)rec + 8, out->len1);
		if (err)
			return err;
		if (out->op == NOTIFY_OP_ATTACH)
			return -EINVAL;
		out->path1 = (char *)rec + 8;
	} else if (out->op != NOTIFY_OP_ATTACH && out->op != NOTIFY_OP_FORGET) {
		return -EINVAL;
	}
	return 0;
}

#endif
