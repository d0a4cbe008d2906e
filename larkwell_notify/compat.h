/* SPDX-License-Identifier: GPL-2.0 */
/*
 * What differs between the kernels the module is built for, so that one source serves them:
 * the guest's own Linux 6.8 and the Debian 12 kernels its tests build and boot, 6.1 and 6.12,
 * on x86_64 and arm64. Each difference is switched on the version that brought it, so a
 * kernel between the tested ones takes the side of its own version.
 *
 * 6.8 differs from neither 6.1 nor 6.12 alone in anything used here: it still counts the
 * super block's watches itself (6.10 moved them), which is 6.1's side below. Nothing built
 * here has 6.8's headers (Debian 12 ships none); the 6.1 build compiles the very lines 6.8
 * takes.
 *
 * Not switched, because one form serves every version: the device's file operations name no
 * llseek (no_llseek is gone in 6.12), since stream_open() at open refuses seeks on each; the
 * rename probe reads only the dentries of struct renamedata, whose mount fields changed in
 * 6.3; name snapshots keep their 6.1 form through 6.12.
 */
#ifndef LARKWELL_NOTIFY_COMPAT_H
#define LARKWELL_NOTIFY_COMPAT_H

#include <linux/fs.h>
#include <linux/fsnotify_backend.h>
#include <linux/version.h>

struct dentry;
struct vfsmount;
struct path;

/*
 * Exported by every kernel we build for, but declared only in the kernel's internal headers
 * on some of them. Where a public header declares it too, this identical prototype is a
 * harmless repetition.
 */
int vfs_path_lookup(struct dentry *dentry, struct vfsmount *mnt, const char *name,
		    unsigned int flags, struct path *path);

/*
 * Whether anything on the file system is watched at all: no watch, no event to build. Up to
 * 6.9 (6.1 and 6.8) the super block counts its watches; from 6.10 (6.12) fsnotify keeps the
 * count and answers.
 */
static inline bool notify_sb_watched(struct super_block *sb)
{
#if LINUX_VERSION_CODE < KERNEL_VERSION(6, 10, 0)
	return atomic_long_read(&sb->s_fsnotify_connectors) != 0;
#else
	return fsnotify_sb_has_watchers(sb);
#endif
}

#endif
