/*
 * The guest module's reader of written records, built as plain C: what it accepts is a
 * record of the wire form whose paths are relative, free of empty, "." and ".." components
 * and of NUL, and which writes back byte for byte; what it refuses it leaves unread.
 */

#include "FuzzInput.h"

#include <errno.h>
#include <stdbool.h>
#include <string.h>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;

#include "../larkwell_notify/record.h"

static bool clean_path(const char *path, size_t len)
{
	size_t start = 0;

	if (len == 0 || len > NOTIFY_PATH_MAX || path[0] == '/' || strlen(path) != len)
		return false;
	while (start <= len) {
		const char *slash = memchr(path + start, '/', len - start);
		size_t end = slash ? (size_t)(slash - path) : len;
		size_t n = end - start;

		if (n == 0 || n > NOTIFY_NAME_MAX || (n == 1 && path[start] == '.') ||
		    (n == 2 && path[start] == '.' && path[start + 1] == '.'))
			return false;
		start = end + 1;
	}
	return true;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	struct notify_record r;
	u8 *rec;
	u8 *again;
	size_t at;
	int err;

	if (size > NOTIFY_RECORD_MAX + 1)
		return 0;
	rec = malloc(size + 1);
	FUZZ_CHECK(rec != NULL);
	memcpy(rec, data, size);
	err = read_record(rec, size, &r);
	if (err) {
		FUZZ_CHECK(err == -EINVAL || err == -ENAMETOOLONG);
		free(rec);
		return 0;
	}

	if (r.op == NOTIFY_OP_ATTACH)
		FUZZ_CHECK(r.path1 == NULL && r.path2 == NULL);
	else if (r.op == NOTIFY_OP_FORGET && r.len1 == 0)
		FUZZ_CHECK(r.path1 == NULL);
	else
		FUZZ_CHECK(r.path1 != NULL && clean_path(r.path1, r.len1));
	if (r.op == NOTIFY_OP_RENAME)
		FUZZ_CHECK(r.path2 != NULL && clean_path(r.path2, r.len2));
	else
		FUZZ_CHECK(r.path2 == NULL);

	/* Written back in the wire form, the record is the bytes it was read from. */
	again = malloc(size);
	FUZZ_CHECK(again != NULL);
	again[0] = r.op;
	again[1] = r.flags;
	put_u16(again + 2, r.len1);
	again[4] = r.cookie & 0xff;
	again[5] = (r.cookie >> 8) & 0xff;
	again[6] = (r.cookie >> 16) & 0xff;
	again[7] = r.cookie >> 24;
	at = NOTIFY_HEADER;
	if (r.path1) {
		memcpy(again + at, r.path1, r.len1);
		at += r.len1;
	}
	if (r.op == NOTIFY_OP_RENAME) {
		put_u16(again + at, r.len2);
		memcpy(again + at + 2, r.path2, r.len2);
		at += 2 + r.len2;
	}
	FUZZ_CHECK(at == size && memcmp(again, data, size) == 0);
	free(again);
	free(rec);
	return 0;
}
