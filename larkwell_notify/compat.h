/* SPDX-License-Identifier: GPL-2.0 */
/*
 * What differs between the kernels the module is built for, so that one source serves them:
 * the guest's own kernel and the Debian kernel its tests run on.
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

/* Whether anything on the file system is watched at all: no watch, no event to build. */
static inline bool notify_sb_watched(struct super_block *sb)
{
#if LINUX_VERSION_CODE < KERNEL_VERSION(6, 10, 0)
	return atomic_long_read(&sb->s_fsnotify_connectors) != 0;
#else
	return fsnotify_sb_has_watchers(sb);
#endif
}

#endif
