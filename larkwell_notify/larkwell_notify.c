// SPDX-License-Identifier: GPL-2.0
/*
 * larkwell_notify: the host computer's file events, replayed inside the guest as the guest's
 * own notifications and cache invalidations, and the guest's renames between two names of one
 * file reported back.
 *
 * A writer in the guest opens /dev/larkwell-notify, attaches the open file to the root of a
 * share and then writes one record per host event. Records are little-endian and unpadded:
 *
 *   u8 op, u8 flags, u16 len1, u32 cookie, len1 bytes path1 [, u16 len2, len2 bytes path2]
 *
 * path2 comes only with a rename (written) and a case-only rename (read). Ops written: 1
 * created, 2 modified, 3 attrib, 4 removed, 5 moved-from, 6 moved-to (5 and 6 paired by one
 * non-zero cookie), 7 rename, 16 attach (cookie: a descriptor of the share root; flag 0x02
 * asks for rename reports), 17 forget (no path: the whole share). Flag 0x01 says an entry
 * the guest does not have cached was a directory.
 *
 * Op 32, read: two names of one file in one directory, and the guest's rename did nothing.
 * On a share whose host folds letter case that is a case- or normalisation-only rename; it is
 * also what a rename between two hard links of one file looks like. Names are not compared
 * case-folded here, which would lose normalisation-only and non-ASCII renames, so the writer
 * confirms on the host that both names are one entry before acting on a report.
 */

#include <linux/cred.h>
#include <linux/dcache.h>
#include <linux/file.h>
#include <linux/fs.h>
#include <linux/fsnotify.h>
#include <linux/fsnotify_backend.h>
#include <linux/kprobes.h>
#include <linux/magic.h>
#include <linux/miscdevice.h>
#include <linux/module.h>
#include <linux/mount.h>
#include <linux/mutex.h>
#include <linux/namei.h>
#include <linux/pagemap.h>
#include <linux/path.h>
#include <linux/poll.h>
#include <linux/rculist.h>
#include <linux/sched/signal.h>
#include <linux/slab.h>
#include <linux/spinlock.h>
#include <linux/string.h>
#include <linux/uaccess.h>
#include <linux/user_namespace.h>
#include <linux/wait.h>

#include "compat.h"
#include "record.h"

#define NOTIFY_QUEUE_MAX 64
/*
 * Reports that gave way to another user's stay listed until the reader passes them (their
 * folder cannot be let go where they are pushed out), but never more than this many.
 */
#define NOTIFY_GIVEN_WAY_MAX NOTIFY_QUEUE_MAX
/*
 * The places of the queue kept for the attached person's own reports: no other uid can hold
 * them against a report of the person's, however many uids the others rename as.
 */
#define NOTIFY_OWN_SHARE (NOTIFY_QUEUE_MAX / 4)
/* The largest record and two buffers to build the paths of a read record in. */
#define NOTIFY_READ_BUFFER (NOTIFY_RECORD_MAX + 2 * NOTIFY_PATH_MAX)

struct notify_state {
	struct mutex lock;
	struct path root;
	bool attached;
	/* Who attached, as fairness_uid() names them: the person whose share is kept. */
	kuid_t owner;
	bool reporting;
	struct dentry *last_parent;
	char last_name[NOTIFY_NAME_MAX + 1];
	spinlock_t queue_lock;
	struct list_head queue;
	/* Reports waiting, and those listed that gave way and wait only to be freed. */
	u32 queued;
	u32 given_way;
	u32 dropped;
	/*
	 * Who made the waiting reports, as fairness_uid() names them; a slot with none waiting is
	 * free, and one more slot than reports may wait keeps one free for a newcomer.
	 */
	struct notify_user {
		kuid_t uid;
		u32 queued;
	} users[NOTIFY_QUEUE_MAX + 1];
	wait_queue_head_t wait;
	struct list_head link;
};

struct rename_entry {
	struct list_head link;
	struct dentry *parent;
	/* The slot in users of whoever renamed. */
	u8 user;
	/* Pushed out by another user's report: freed when taken, never read. */
	bool gave_way;
	u32 old_len;
	u32 new_len;
	char names[];
};

static LIST_HEAD(watchers);
static DEFINE_SPINLOCK(watchers_lock);
static DEFINE_MUTEX(probe_lock);
static bool probe_registered;

/* ---------------------------------------------------------------------------------------- */
/* Records */

/* ---------------------------------------------------------------------------------------- */
/* Lookups */

static void clear_last(struct notify_state *st)
{
	if (st->last_parent) {
		dput(st->last_parent);
		st->last_parent = NULL;
	}
	st->last_name[0] = '\0';
}

/*
 * The directory that holds the last component of path, looked up from the share root on the
 * file system itself: a directory, never through a symbolic link, a mount or above the root.
 * Answers the parent held and where the last component begins.
 */
static int host_parent(struct notify_state *st, char *path, struct path *parent,
		       const char **last)
{
	const unsigned int flags = LOOKUP_DIRECTORY | LOOKUP_NO_SYMLINKS | LOOKUP_NO_XDEV |
				   LOOKUP_BENEATH;
	char *slash = strrchr(path, '/');
	int err;

	if (!slash) {
		*last = path;
		return vfs_path_lookup(st->root.dentry, st->root.mnt, ".", flags, parent);
	}
	*slash = '\0';
	err = vfs_path_lookup(st->root.dentry, st->root.mnt, path, flags, parent);
	*slash = '/';
	*last = slash + 1;
	return err;
}

/* The cached entry of name in dir, never asking the file system; NULL when none. */
static struct dentry *cached(struct dentry *dir, const char *name, size_t len)
{
	struct qstr q = QSTR_INIT(name, len);
	struct dentry *d = d_hash_and_lookup(dir, &q);

	return IS_ERR(d) ? NULL : d;
}

/*
 * Whether dropping a cached entry would take guest mounts with it: d_invalidate() detaches
 * every mount below the entry. Only mounts on the share root's own mount are seen.
 */
static bool holds_mounts(struct notify_state *st, struct dentry *d)
{
	struct path p = { .mnt = st->root.mnt, .dentry = d };

	if (d_mountpoint(d))
		return true;
	return d_is_dir(d) && path_has_submounts(&p);
}

/* Drops the cached entry of name and asks the file system for it anew. */
static struct dentry *fresh(struct notify_state *st, struct dentry *dir, const char *name)
{
	size_t len = strlen(name);
	struct dentry *old = cached(dir, name, len);

	if (old) {
		/* An entry that still exists and holds mounts is looked up anew in place. */
		if (!holds_mounts(st, old))
			d_invalidate(old);
		dput(old);
	}
	return lookup_one_len_unlocked(name, dir, len);
}

/*
 * Walks path from start through the guest's cache alone. 0: every directory on the way is
 * cached; *parent is the last one (held) and *last the last component. 1: a directory on
 * the way is not cached (or is cached as missing); *parent is the deepest cached one (held)
 * and name the first missing component. -ELOOP: a cached component on the way is no
 * directory or is a mount point.
 */
static int cached_parent(struct dentry *start, const char *path, char *name,
			 struct dentry **parent, const char **last)
{
	struct dentry *cur = dget(start);
	const char *p = path;

	for (;;) {
		const char *slash = strchr(p, '/');
		struct dentry *d;
		size_t n;

		if (!slash) {
			*parent = cur;
			*last = p;
			return 0;
		}
		n = slash - p;
		d = cached(cur, p, n);
		if (!d || d_is_negative(d)) {
			dput(d);
			memcpy(name, p, n);
			name[n] = '\0';
			*parent = cur;
			return 1;
		}
		if (!d_can_lookup(d) || d_mountpoint(d)) {
			dput(d);
			dput(cur);
			return -ELOOP;
		}
		dput(cur);
		cur = d;
		p = slash + 1;
	}
}

/* ---------------------------------------------------------------------------------------- */
/* Notifications */

static bool watched(struct dentry *d)
{
	return notify_sb_watched(d->d_sb);
}

/* An event on the entry itself, routed as the kernel routes one for a local change. */
static void notify_entry(struct dentry *entry, u32 mask)
{
	struct inode *inode = d_inode(entry);

	if (!watched(entry))
		return;
	if (S_ISDIR(inode->i_mode)) {
		mask |= FS_ISDIR;
		if (!(entry->d_flags & DCACHE_FSNOTIFY_PARENT_WATCHED))
			goto child;
	}
	if (IS_ROOT(entry))
		goto child;
	__fsnotify_parent(entry, mask, entry, FSNOTIFY_EVENT_DENTRY);
	return;
child:
	fsnotify(mask, entry, FSNOTIFY_EVENT_DENTRY, NULL, NULL, inode, 0);
}

/* An event for a name the guest does not have, through a short-lived entry of that name. */
static void notify_name(struct dentry *parent, const char *name, u32 mask, u32 cookie)
{
	struct dentry *tmp;

	if (!watched(parent))
		return;
	tmp = d_alloc_name(parent, name);
	if (!tmp)
		return;
	fsnotify(mask, tmp, FSNOTIFY_EVENT_DENTRY, d_inode(parent), &tmp->d_name, NULL, cookie);
	dput(tmp);
}

/*
 * An event naming an entry in dir, from a copy of its name: no lock of ours keeps a guest
 * process from renaming the entry meanwhile, and a notification group sizes its event from
 * the name's length before it copies the bytes. The event's object is the entry itself
 * (FSNOTIFY_EVENT_DENTRY) or its inode (FSNOTIFY_EVENT_INODE).
 */
static void notify_named(u32 mask, struct dentry *entry, int data_type, struct inode *dir,
			 u32 cookie)
{
	struct name_snapshot name;
	const void *data = entry;

	if (data_type == FSNOTIFY_EVENT_INODE)
		data = d_inode(entry);
	take_dentry_name_snapshot(&name, entry);
	fsnotify(mask, data, data_type, dir, &name.name, NULL, cookie);
	release_dentry_name_snapshot(&name);
}

static void notify_self(struct inode *inode, u32 mask)
{
	if (S_ISDIR(inode->i_mode))
		mask |= FS_ISDIR;
	if (notify_sb_watched(inode->i_sb))
		fsnotify(mask, inode, FSNOTIFY_EVENT_INODE, NULL, NULL, inode, 0);
}

static void drop_pages(struct inode *inode)
{
	if (S_ISREG(inode->i_mode))
		invalidate_inode_pages2(inode->i_mapping);
}

/* ---------------------------------------------------------------------------------------- */
/* Replay */

static int apply_present(struct notify_state *st, u8 op, char *path)
{
	struct path parent;
	const char *last;
	struct dentry *entry;
	struct inode *inode;
	int err;

	clear_last(st);
	err = host_parent(st, path, &parent, &last);
	if (err)
		return err;
	entry = fresh(st, parent.dentry, last);
	if (IS_ERR(entry)) {
		path_put(&parent);
		return PTR_ERR(entry);
	}
	if (d_is_negative(entry)) {
		dput(entry);
		path_put(&parent);
		return -ENOENT;
	}
	inode = d_inode(entry);
	if (op != NOTIFY_OP_ATTRIB)
		drop_pages(inode);
	switch (op) {
	case NOTIFY_OP_CREATED:
		if (watched(entry))
			notify_named(FS_CREATE | (S_ISDIR(inode->i_mode) ? FS_ISDIR : 0), entry,
				     FSNOTIFY_EVENT_DENTRY, d_inode(parent.dentry), 0);
		if (S_ISREG(inode->i_mode))
			notify_entry(entry, FS_CLOSE_WRITE);
		break;
	case NOTIFY_OP_MODIFIED:
		notify_entry(entry, FS_MODIFY);
		notify_entry(entry, FS_CLOSE_WRITE);
		break;
	default:
		notify_entry(entry, FS_ATTRIB);
		break;
	}
	dput(entry);
	path_put(&parent);
	return 0;
}

/*
 * An entry gone from its path (removed or moved away). Walks only the guest's cache: what
 * the guest never looked at needs no invalidation, only its event.
 */
static int apply_gone(struct notify_state *st, u32 mask, u8 flags, u32 cookie,
		      const char *path, struct inode **moved)
{
	char name[NOTIFY_NAME_MAX + 1];
	struct dentry *parent, *d;
	const char *last;
	int r;

	r = cached_parent(st->root.dentry, path, name, &parent, &last);
	if (r < 0)
		return r;
	if (r == 1) {
		/* A burst under a directory the guest never listed reports it gone once. */
		if (st->last_parent == parent && strcmp(st->last_name, name) == 0) {
			dput(parent);
			return 0;
		}
		notify_name(parent, name, FS_DELETE | FS_ISDIR, 0);
		clear_last(st);
		st->last_parent = parent;
		strscpy(st->last_name, name, sizeof(st->last_name));
		return 0;
	}

	clear_last(st);
	d = cached(parent, last, strlen(last));
	if (d && d_really_is_positive(d)) {
		struct inode *inode = igrab(d_inode(d));
		struct qstr q = QSTR_INIT(last, strlen(last));

		/* Gone on the host: mounts below it go too, as on a network file system. */
		if (!d_mountpoint(d))
			d_invalidate(d);
		dput(d);
		if (!inode) {
			dput(parent);
			return 0;
		}
		if (notify_sb_watched(inode->i_sb))
			fsnotify(mask | (S_ISDIR(inode->i_mode) ? FS_ISDIR : 0), inode,
				 FSNOTIFY_EVENT_INODE, d_inode(parent), &q, NULL, cookie);
		if (mask == FS_DELETE) {
			notify_self(inode, FS_DELETE_SELF);
			__fsnotify_inode_delete(inode);
			iput(inode);
		} else if (moved) {
			*moved = inode;
		} else {
			iput(inode);
		}
	} else {
		if (d) {
			d_invalidate(d);
			dput(d);
		}
		notify_name(parent, last, mask | ((flags & NOTIFY_FLAG_DIR) ? FS_ISDIR : 0),
			    cookie);
	}
	dput(parent);
	return 0;
}

static int apply_moved_to(struct notify_state *st, u32 cookie, char *path)
{
	struct path parent;
	const char *last;
	struct dentry *entry;
	struct inode *inode;
	int err;

	err = host_parent(st, path, &parent, &last);
	if (err)
		return err;
	entry = fresh(st, parent.dentry, last);
	if (IS_ERR(entry)) {
		path_put(&parent);
		return PTR_ERR(entry);
	}
	if (d_is_negative(entry)) {
		dput(entry);
		path_put(&parent);
		return -ENOENT;
	}
	inode = d_inode(entry);
	drop_pages(inode);
	if (watched(entry))
		notify_named(FS_MOVED_TO | (S_ISDIR(inode->i_mode) ? FS_ISDIR : 0), entry,
			     FSNOTIFY_EVENT_INODE, d_inode(parent.dentry), cookie);
	dput(entry);
	path_put(&parent);
	return 0;
}

static int apply_forget(struct notify_state *st, const char *path)
{
	char name[NOTIFY_NAME_MAX + 1];
	struct dentry *parent, *d;
	const char *last;
	int r;

	if (!path) {
		/* The remembered directory would keep itself cached. */
		clear_last(st);
		shrink_dcache_sb(st->root.mnt->mnt_sb);
		return 0;
	}
	r = cached_parent(st->root.dentry, path, name, &parent, &last);
	if (r < 0)
		return r;
	if (r == 0) {
		d = cached(parent, last, strlen(last));
		if (d) {
			if (!holds_mounts(st, d))
				d_invalidate(d);
			dput(d);
		}
	}
	dput(parent);
	return 0;
}

static u32 take_cookie(u32 cookie)
{
	return cookie ? cookie : fsnotify_get_cookie();
}

static void moved_self(struct inode *inode)
{
	if (!inode)
		return;
	notify_self(inode, FS_MOVE_SELF);
	iput(inode);
}

static int replay(struct notify_state *st, u8 op, u8 flags, u32 cookie, char *path1,
		  char *path2)
{
	struct inode *moved = NULL;
	int first, second;

	switch (op) {
	case NOTIFY_OP_CREATED:
	case NOTIFY_OP_MODIFIED:
	case NOTIFY_OP_ATTRIB:
		return apply_present(st, op, path1);
	case NOTIFY_OP_REMOVED:
		return apply_gone(st, FS_DELETE, flags, 0, path1, NULL);
	case NOTIFY_OP_MOVED_FROM:
		first = apply_gone(st, FS_MOVED_FROM, flags, take_cookie(cookie), path1, &moved);
		moved_self(moved);
		return first;
	case NOTIFY_OP_MOVED_TO:
		clear_last(st);
		return apply_moved_to(st, take_cookie(cookie), path1);
	case NOTIFY_OP_RENAME:
		cookie = take_cookie(cookie);
		first = apply_gone(st, FS_MOVED_FROM, flags, cookie, path1, &moved);
		clear_last(st);
		second = apply_moved_to(st, cookie, path2);
		moved_self(moved);
		return second ? second : first;
	case NOTIFY_OP_FORGET:
		return apply_forget(st, path1);
	default:
		return -EINVAL;
	}
}

/* ---------------------------------------------------------------------------------------- */
/* Renames between two names of one file */

/*
 * Whom a rename counts against: the uid that made the outermost user namespace the renamer
 * runs in, or its own fsuid outside any. A user given a range of subordinate uids is one user
 * however many of them rename (each uid its own would crowd the person's reports out by
 * sheer number), and a namespace nested in that one is still its maker's. The namespace is
 * the task's own, held by its credentials; owner and parent never change.
 */
static kuid_t fairness_uid(void)
{
	const struct user_namespace *ns = current_user_ns();
	kuid_t uid = current_fsuid();

	for (; ns && ns != &init_user_ns; ns = ns->parent)
		uid = ns->owner;
	return uid;
}

/*
 * The slot of uid in st->users, taken when it has none; under queue_lock. There is always one:
 * at most NOTIFY_QUEUE_MAX reports wait, each holding one slot.
 */
static int user_slot(struct notify_state *st, kuid_t uid)
{
	int k, free = 0;

	for (k = (int)ARRAY_SIZE(st->users) - 1; k >= 0; k--) {
		if (st->users[k].queued && uid_eq(st->users[k].uid, uid))
			return k;
		if (!st->users[k].queued)
			free = k;
	}
	st->users[free].uid = uid;
	return free;
}

/*
 * The person's reports within their share: another user's report never takes their place, or
 * as many uids as set-uid programs run as would push the person's out one by one, the person
 * being the one user with more than one or two waiting.
 */
static bool within_share(const struct notify_state *st, int k)
{
	return uid_eq(st->users[k].uid, st->owner) && st->users[k].queued <= NOTIFY_OWN_SHARE;
}

/*
 * Room in a full queue for a report of the user in slot mine: the oldest report of the user
 * with the most waiting gives way, when that user would still have more waiting than mine
 * afterwards. So one user's flood of renames cannot keep another's report out, and two users
 * with as many waiting do not push each other's out in turn. A report of the attached person
 * (own) with fewer than NOTIFY_OWN_SHARE of theirs waiting always finds room, the other user
 * with the most waiting giving way: set-uid programs run as many uids, each with one report
 * waiting, would otherwise keep the person's out. The person's reports within that share
 * never give way. Under queue_lock; false when mine has as many as anyone, or too many have
 * given way since the reader last passed (the person's share may give NOTIFY_OWN_SHARE more
 * their way).
 */
static bool make_room(struct notify_state *st, int mine, bool own)
{
	struct rename_entry *e;
	const bool share = own && st->users[mine].queued < NOTIFY_OWN_SHARE;
	int k, most = mine;

	if (st->given_way >= NOTIFY_GIVEN_WAY_MAX + (share ? NOTIFY_OWN_SHARE : 0))
		return false;
	if (share) {
		most = -1;
		for (k = 0; k < (int)ARRAY_SIZE(st->users); k++)
			if (k != mine && st->users[k].queued &&
			    (most < 0 || st->users[k].queued > st->users[most].queued))
				most = k;
		if (most < 0)
			return false;
	} else {
		for (k = 0; k < (int)ARRAY_SIZE(st->users); k++)
			if (st->users[k].queued > st->users[most].queued && !within_share(st, k))
				most = k;
		if (st->users[mine].queued + 1 >= st->users[most].queued)
			return false;
	}
	list_for_each_entry(e, &st->queue, link) {
		if (!e->gave_way && e->user == most) {
			e->gave_way = true;
			st->users[most].queued--;
			st->queued--;
			st->given_way++;
			st->dropped++;
			return true;
		}
	}
	return false;
}

static int rename_pre(struct kprobe *p, struct pt_regs *regs)
{
	const struct renamedata *rd = (const void *)regs_get_kernel_argument(regs, 0);
	struct dentry *old = rd->old_dentry, *new = rd->new_dentry;
	struct notify_state *st;
	u32 old_len, new_len;
	kuid_t uid;

	/* Every rename of the guest comes here: reject by pointers and lengths first. */
	if (!old || !new || old == new)
		return 0;
	if (!d_inode(old) || d_inode(old) != d_inode(new) || old->d_parent != new->d_parent)
		return 0;
	old_len = old->d_name.len;
	new_len = new->d_name.len;
	if (old_len == new_len && memcmp(old->d_name.name, new->d_name.name, old_len) == 0)
		return 0;
	uid = fairness_uid();

	rcu_read_lock();
	list_for_each_entry_rcu(st, &watchers, link) {
		struct rename_entry *e;
		unsigned long irq;
		bool queued = false;
		int user;

		/*
		 * Only renames beneath the share root: anyone's renames elsewhere on the super
		 * block must not take the places of the person's own.
		 */
		if (st->root.dentry->d_sb != old->d_sb ||
		    !is_subdir(old->d_parent, st->root.dentry))
			continue;
		/* Allocated first, then counted and queued under one lock: the bound holds. */
		e = kmalloc(sizeof(*e) + old_len + new_len, GFP_ATOMIC | __GFP_NOWARN);
		spin_lock_irqsave(&st->queue_lock, irq);
		user = user_slot(st, uid);
		if (!e || (st->queued >= NOTIFY_QUEUE_MAX &&
			   !make_room(st, user, uid_eq(uid, st->owner)))) {
			st->dropped++;
		} else {
			e->parent = dget(old->d_parent);
			e->user = user;
			e->gave_way = false;
			st->users[user].queued++;
			e->old_len = old_len;
			e->new_len = new_len;
			memcpy(e->names, old->d_name.name, old_len);
			memcpy(e->names + old_len, new->d_name.name, new_len);
			list_add_tail(&e->link, &st->queue);
			st->queued++;
			queued = true;
		}
		spin_unlock_irqrestore(&st->queue_lock, irq);
		if (queued)
			wake_up_interruptible(&st->wait);
		else
			kfree(e);
	}
	rcu_read_unlock();
	return 0;
}

static struct kprobe rename_probe = {
	.symbol_name = "vfs_rename",
	.pre_handler = rename_pre,
};

static struct rename_entry *take_entry(struct notify_state *st)
{
	struct rename_entry *e = NULL;

	spin_lock_irq(&st->queue_lock);
	if (!list_empty(&st->queue)) {
		e = list_first_entry(&st->queue, struct rename_entry, link);
		list_del(&e->link);
		if (e->gave_way) {
			st->given_way--;
		} else {
			st->users[e->user].queued--;
			st->queued--;
		}
	}
	spin_unlock_irq(&st->queue_lock);
	return e;
}

/* A report waits; those that gave way do not count. */
static bool queue_ready(struct notify_state *st)
{
	bool ready;

	spin_lock_irq(&st->queue_lock);
	ready = st->queued > 0;
	spin_unlock_irq(&st->queue_lock);
	return ready;
}

static void free_entry(struct rename_entry *e)
{
	dput(e->parent);
	kfree(e);
}

/*
 * The record of a queued rename, built in work; 0 when its folder has since moved out of the
 * share root or its paths would be too long.
 */
static size_t build_record(struct notify_state *st, struct rename_entry *e, u8 *work)
{
	char *parent_buf = (char *)work + NOTIFY_RECORD_MAX;
	char *root_buf = parent_buf + NOTIFY_PATH_MAX;
	const char *dir, *root;
	size_t root_len, prefix_len, len1, len2;
	u8 *rec = work;

	if (!is_subdir(e->parent, st->root.dentry))
		return 0;
	dir = dentry_path_raw(e->parent, parent_buf, NOTIFY_PATH_MAX);
	root = dentry_path_raw(st->root.dentry, root_buf, NOTIFY_PATH_MAX);
	if (IS_ERR(dir) || IS_ERR(root))
		return 0;
	root_len = strlen(root);
	if (!(root_len == 1 && root[0] == '/')) {
		if (strncmp(dir, root, root_len) != 0 ||
		    (dir[root_len] != '\0' && dir[root_len] != '/'))
			return 0;
		dir += root_len;
	}
	while (*dir == '/')
		dir++;
	prefix_len = strlen(dir);
	if (prefix_len)
		prefix_len++;
	len1 = prefix_len + e->old_len;
	len2 = prefix_len + e->new_len;
	if (len1 > NOTIFY_PATH_MAX || len2 > NOTIFY_PATH_MAX)
		return 0;

	rec[0] = NOTIFY_OP_CASE_RENAME;
	rec[1] = 0;
	put_u16(rec + 2, len1);
	memset(rec + 4, 0, 4);
	if (prefix_len) {
		memcpy(rec + 8, dir, prefix_len - 1);
		rec[8 + prefix_len - 1] = '/';
	}
	memcpy(rec + 8 + prefix_len, e->names, e->old_len);
	put_u16(rec + 8 + len1, len2);
	if (prefix_len) {
		memcpy(rec + 10 + len1, dir, prefix_len - 1);
		rec[10 + len1 + prefix_len - 1] = '/';
	}
	memcpy(rec + 10 + len1 + prefix_len, e->names + e->old_len, e->new_len);
	return 10 + len1 + len2;
}

/* ---------------------------------------------------------------------------------------- */
/* The device */

static int notify_open(struct inode *inode, struct file *file)
{
	struct notify_state *st;

	if (!capable(CAP_SYS_ADMIN))
		return -EPERM;
	st = kzalloc(sizeof(*st), GFP_KERNEL);
	if (!st)
		return -ENOMEM;
	mutex_init(&st->lock);
	spin_lock_init(&st->queue_lock);
	INIT_LIST_HEAD(&st->queue);
	init_waitqueue_head(&st->wait);
	INIT_LIST_HEAD(&st->link);
	file->private_data = st;
	return stream_open(inode, file);
}

/*
 * Whether the super block is of a kind a share is: 9p, or FUSE (virtiofs among them). Replay
 * drops cached entries so that they are looked up again from the host; anywhere else the
 * cache is what the file system keeps, and dropping it loses live entries or leaves them
 * in use at unmount.
 */
static bool shared_kind(const struct super_block *sb)
{
	switch (sb->s_magic) {
	case V9FS_MAGIC:
	case FUSE_SUPER_MAGIC:
		return true;
	default:
		return false;
	}
}

static int attach(struct notify_state *st, u8 flags, u32 fd)
{
	struct file *root;
	struct super_block *sb;
	int err;

	if (st->attached)
		return -EBUSY;
	root = fget(fd);
	if (!root)
		return -EBADF;
	if (!S_ISDIR(file_inode(root)->i_mode)) {
		fput(root);
		return -ENOTDIR;
	}
	sb = root->f_path.dentry->d_sb;
	if (!shared_kind(sb)) {
		fput(root);
		return -EMEDIUMTYPE;
	}
	st->root = root->f_path;
	path_get(&st->root);
	fput(root);
	st->owner = fairness_uid();
	st->attached = true;

	if (!(flags & NOTIFY_FLAG_RENAMES))
		return 0;
	mutex_lock(&probe_lock);
	if (!probe_registered) {
		err = register_kprobe(&rename_probe);
		if (err) {
			mutex_unlock(&probe_lock);
			pr_warn("larkwell_notify: no probe on vfs_rename (%d): case-only renames go unreported\n",
				err);
			return -EOPNOTSUPP;
		}
		probe_registered = true;
	}
	mutex_unlock(&probe_lock);
	spin_lock(&watchers_lock);
	list_add_rcu(&st->link, &watchers);
	spin_unlock(&watchers_lock);
	st->reporting = true;
	return 0;
}

static ssize_t notify_write(struct file *file, const char __user *buffer, size_t count,
			    loff_t *pos)
{
	struct notify_state *st = file->private_data;
	struct notify_record r;
	u8 *rec;
	int err;

	if (count < NOTIFY_HEADER || count > NOTIFY_RECORD_MAX)
		return -EINVAL;
	rec = kmalloc(count + 1, GFP_KERNEL);
	if (!rec)
		return -ENOMEM;
	if (copy_from_user(rec, buffer, count)) {
		kfree(rec);
		return -EFAULT;
	}
	err = read_record(rec, count, &r);
	if (err)
		goto out;

	mutex_lock(&st->lock);
	if (r.op == NOTIFY_OP_ATTACH)
		err = attach(st, r.flags, r.cookie);
	else if (!st->attached)
		err = -ENXIO;
	else
		err = replay(st, r.op, r.flags, r.cookie, r.path1, r.path2);
	mutex_unlock(&st->lock);
out:
	kfree(rec);
	return err ? err : (ssize_t)count;
}

static ssize_t notify_read(struct file *file, char __user *buffer, size_t count, loff_t *pos)
{
	struct notify_state *st = file->private_data;
	struct rename_entry *e;
	ssize_t answer;
	u8 *work;

	if (count < NOTIFY_RECORD_MAX)
		return -EINVAL;
	work = kmalloc(NOTIFY_READ_BUFFER, GFP_KERNEL);
	if (!work)
		return -ENOMEM;
	for (;;) {
		size_t len;

		e = take_entry(st);
		if (!e) {
			if (file->f_flags & O_NONBLOCK) {
				answer = -EAGAIN;
				break;
			}
			if (wait_event_interruptible(st->wait, queue_ready(st))) {
				answer = -ERESTARTSYS;
				break;
			}
			continue;
		}
		/* What gave way is freed as the reader passes it, and the reader goes on. */
		len = e->gave_way ? 0 : build_record(st, e, work);
		free_entry(e);
		if (!len)
			continue;
		answer = copy_to_user(buffer, work, len) ? -EFAULT : (ssize_t)len;
		break;
	}
	kfree(work);
	return answer;
}

static __poll_t notify_poll(struct file *file, struct poll_table_struct *table)
{
	struct notify_state *st = file->private_data;
	__poll_t mask = EPOLLOUT | EPOLLWRNORM;

	poll_wait(file, &st->wait, table);
	if (queue_ready(st))
		mask |= EPOLLIN | EPOLLRDNORM;
	return mask;
}

static int notify_release(struct inode *inode, struct file *file)
{
	struct notify_state *st = file->private_data;
	struct rename_entry *e, *next;

	if (st->reporting) {
		spin_lock(&watchers_lock);
		list_del_rcu(&st->link);
		spin_unlock(&watchers_lock);
		/* No probe handler can still see this state afterwards. */
		synchronize_rcu();
	}
	list_for_each_entry_safe(e, next, &st->queue, link) {
		list_del(&e->link);
		free_entry(e);
	}
	if (st->dropped)
		pr_warn("larkwell_notify: %u case-only renames were not queued (more than %d waiting)\n",
			st->dropped, NOTIFY_QUEUE_MAX);
	clear_last(st);
	if (st->attached)
		path_put(&st->root);
	kfree(st);
	return 0;
}

static const struct file_operations notify_fops = {
	.owner = THIS_MODULE,
	.read = notify_read,
	.write = notify_write,
	.poll = notify_poll,
	.open = notify_open,
	.release = notify_release,
	/* No llseek: stream_open() at open makes every seek answer -ESPIPE. */
};

static struct miscdevice notify_dev = {
	.minor = MISC_DYNAMIC_MINOR,
	.name = "larkwell-notify",
	.fops = &notify_fops,
	.mode = 0600,
};

/* No unload routine: the module, and the probe once placed, stay until the guest stops. */
static int __init notify_init(void)
{
	return misc_register(&notify_dev);
}
module_init(notify_init);

MODULE_DESCRIPTION("Larkwell: the computer's file events in a virtiofs share made the guest's own (plan 4c)");
MODULE_LICENSE("GPL");
