/*
 * robyv_lockout: locks a login after too many failed passwords in a row.
 *
 * Loaded through shared_preload_libraries. After authentication the hook
 * counts a failure of an existing, non-superuser role, or clears its count
 * on success; once the count reaches robyv_lockout.max_failed_attempts the
 * role is locked, and from then on every login of it is refused with SQLSTATE
 * R7113, whatever password it gives, until the administrator unlocks it
 * (robyv_lockout_unlock). A locked account answers a right and a wrong
 * password alike, so it never tells a guesser which guess was right.
 *
 * Superusers are never counted or locked, so the administrator always gets
 * in. Nor are the roles of robyv_lockout.exempt_roles (default "Public"): the
 * public account is the login of the link between the databases, and anyone
 * could otherwise lock it with a few wrong passwords and so take the code
 * lists away from every desk. It may read only. A failed login of a role
 * that is not counted waits robyv_lockout.exempt_delay before it is answered,
 * as contrib's auth_delay does, so such passwords cannot be guessed at speed.
 *
 * No database is open during authentication, so the counts cannot live in a
 * catalog. They live in shared memory, a table of at most
 * robyv_lockout.max_roles roles under an LWLock, so counting never depends on
 * the disk. After each change the table is copied to robyv_lockout.state in
 * the data directory, one line per role with failures
 * ("<role oid> <failures> <locked 0|1>"), through a temporary file that is
 * fsynced and renamed into place; the postmaster writes it once more at
 * shutdown and reads it back at startup, so a lock survives restarts. A copy
 * that cannot be written is logged and made again with the next change. A
 * file that cannot be read is logged and every count starts from zero: lost
 * counts are better than a broken file that shuts every user out.
 */
#include "postgres.h"

#include <ctype.h>
#include <fcntl.h>
#include <unistd.h>

#include "access/htup_details.h"
#include "catalog/pg_authid.h"
#include "fmgr.h"
#include "funcapi.h"
#include "libpq/auth.h"
#include "libpq/libpq-be.h"
#include "miscadmin.h"
#include "storage/fd.h"
#include "storage/ipc.h"
#include "storage/lwlock.h"
#include "storage/shmem.h"
#include "utils/acl.h"
#include "utils/builtins.h"
#include "utils/guc.h"
#include "utils/syscache.h"
#include "utils/varlena.h"

PG_MODULE_MAGIC;

#define STATE_FILE "robyv_lockout.state"
#define STATE_TMP "robyv_lockout.state.tmp"
#define TRANCHE_NAME "robyv_lockout"
#define ERRCODE_ACCOUNT_LOCKED MAKE_SQLSTATE('R', '7', '1', '1', '3')
/* the register's refusal 2604: the administrator disabled the account */
#define ERRCODE_ACCOUNT_DISABLED MAKE_SQLSTATE('R', '2', '6', '0', '4')

typedef struct LockoutEntry
{
	Oid			role;
	int			failures;
	bool		locked;
} LockoutEntry;

typedef struct LockoutSharedState
{
	LWLock	   *lock;			/* protects changes, count and entries */
	LWLock	   *file_lock;		/* one writer of the state file at a time */
	uint64		changes;		/* bumped at every change of the entries */
	uint64		saved;			/* changes that the file holds; file_lock */
	int			count;
	LockoutEntry entries[FLEXIBLE_ARRAY_MEMBER];
} LockoutSharedState;

void		_PG_init(void);

static int	max_failed_attempts = 5;
static char *exempt_roles = NULL;
static int	exempt_delay = 1000;
static int	max_roles = 1000;

static ClientAuthentication_hook_type prev_client_auth_hook = NULL;
static shmem_request_hook_type prev_shmem_request_hook = NULL;
static shmem_startup_hook_type prev_shmem_startup_hook = NULL;

static LockoutSharedState *lockout = NULL;

static Size
lockout_memsize(void)
{
	return add_size(offsetof(LockoutSharedState, entries),
					mul_size(max_roles, sizeof(LockoutEntry)));
}

static LockoutEntry *
entry_find(Oid role)
{
	int			i;

	for (i = 0; i < lockout->count; i++)
		if (lockout->entries[i].role == role)
			return &lockout->entries[i];
	return NULL;
}

/*
 * A new, empty entry of the role. A full table gives up the unlocked role
 * with the fewest failures; NULL when every role in it is locked.
 */
static LockoutEntry *
entry_add(Oid role)
{
	LockoutEntry *e = NULL;
	int			i;

	if (lockout->count < max_roles)
		e = &lockout->entries[lockout->count++];
	else
	{
		for (i = 0; i < lockout->count; i++)
		{
			LockoutEntry *c = &lockout->entries[i];

			if (!c->locked && (e == NULL || c->failures < e->failures))
				e = c;
		}
		if (e == NULL)
		{
			ereport(WARNING,
					(errmsg("login lockout table is full of locked roles, failures of role %u are not counted",
							role),
					 errhint("Unlock roles or raise \"robyv_lockout.max_roles\".")));
			return NULL;
		}
		ereport(LOG,
				(errmsg("login lockout table is full, forgetting %d failures of role %u",
						e->failures, e->role),
				 errhint("Raise \"robyv_lockout.max_roles\".")));
	}
	e->role = role;
	e->failures = 0;
	e->locked = false;
	return e;
}

static void
entry_remove(LockoutEntry *e)
{
	*e = lockout->entries[--lockout->count];
}

/* The file's text of the entries; the caller holds the lock, or runs alone. */
static void
state_text(StringInfo out)
{
	int			i;

	initStringInfo(out);
	for (i = 0; i < lockout->count; i++)
		appendStringInfo(out, "%u %d %d\n", lockout->entries[i].role,
						 lockout->entries[i].failures,
						 lockout->entries[i].locked ? 1 : 0);
}

/*
 * Replaces the state file with the text, durably: a crash leaves the old or
 * the new file. Returns false, after a warning, when that could not be done;
 * the counts in shared memory stand either way.
 */
static bool
write_state_file(const StringInfo text)
{
	int			fd;
	int			save_errno;

	fd = OpenTransientFile(STATE_TMP, O_WRONLY | O_CREAT | O_TRUNC | PG_BINARY);
	if (fd < 0)
	{
		ereport(WARNING,
				(errcode_for_file_access(),
				 errmsg("could not create file \"%s\": %m", STATE_TMP)));
		return false;
	}
	errno = 0;
	if (write(fd, text->data, text->len) != text->len)
	{
		/* a short write without an error means the disk is full */
		save_errno = errno ? errno : ENOSPC;
		CloseTransientFile(fd);
		errno = save_errno;
		ereport(WARNING,
				(errcode_for_file_access(),
				 errmsg("could not write file \"%s\": %m", STATE_TMP)));
		return false;
	}
	if (pg_fsync(fd) != 0)
	{
		save_errno = errno;
		CloseTransientFile(fd);
		errno = save_errno;
		ereport(WARNING,
				(errcode_for_file_access(),
				 errmsg("could not fsync file \"%s\": %m", STATE_TMP)));
		return false;
	}
	if (CloseTransientFile(fd) != 0)
	{
		ereport(WARNING,
				(errcode_for_file_access(),
				 errmsg("could not close file \"%s\": %m", STATE_TMP)));
		return false;
	}

	/*
	 * Not durable_rename(): it opens the old file for writing first, and an
	 * unreadable file in the way would then never be replaced.
	 */
	if (rename(STATE_TMP, STATE_FILE) != 0)
	{
		ereport(WARNING,
				(errcode_for_file_access(),
				 errmsg("could not rename file \"%s\" to \"%s\": %m",
						STATE_TMP, STATE_FILE)));
		return false;
	}
	return fsync_fname_ext(".", true, false, WARNING) == 0;
}

/*
 * Copies the table to the state file unless the file already holds it. The
 * copy is taken under file_lock, so the file never goes back to an older one.
 */
static void
save_state(void)
{
	StringInfoData text;
	uint64		changes;

	LWLockAcquire(lockout->file_lock, LW_EXCLUSIVE);
	LWLockAcquire(lockout->lock, LW_SHARED);
	changes = lockout->changes;
	if (changes == lockout->saved)
	{
		LWLockRelease(lockout->lock);
		LWLockRelease(lockout->file_lock);
		return;
	}
	state_text(&text);
	LWLockRelease(lockout->lock);

	if (write_state_file(&text))
		lockout->saved = changes;
	LWLockRelease(lockout->file_lock);
	pfree(text.data);
}

/* Reads a decimal number of at most max followed by sep; false if the text is not that. */
static bool
parse_number(char **p, unsigned long max, char sep, unsigned long *value)
{
	char	   *end;

	if (!isdigit((unsigned char) **p))
		return false;
	errno = 0;
	*value = strtoul(*p, &end, 10);
	if (errno != 0 || *value > max || *end != sep)
		return false;
	*p = end + 1;
	return true;
}

static bool
parse_line(char *line, LockoutEntry *e)
{
	unsigned long role;
	unsigned long failures;
	unsigned long locked;

	if (!parse_number(&line, PG_UINT32_MAX, ' ', &role) ||
		!parse_number(&line, INT_MAX, ' ', &failures) ||
		!parse_number(&line, 1, '\n', &locked) ||
		*line != '\0' || role == InvalidOid)
		return false;
	e->role = (Oid) role;
	e->failures = (int) failures;
	e->locked = locked == 1;
	return true;
}

/*
 * Fills the empty table from the state file, in the postmaster before any
 * other process runs. A missing file is an empty table. Anything else wrong
 * with it is logged and leaves the table empty.
 */
static void
load_state(void)
{
	FILE	   *file;
	char		line[64];
	int			lineno = 0;

	file = AllocateFile(STATE_FILE, PG_BINARY_R);
	if (file == NULL)
	{
		if (errno != ENOENT)
			ereport(WARNING,
					(errcode_for_file_access(),
					 errmsg("could not open file \"%s\": %m", STATE_FILE),
					 errdetail("Every login failure count starts from zero.")));
		return;
	}
	while (fgets(line, sizeof(line), file) != NULL)
	{
		LockoutEntry read;
		LockoutEntry *e;

		lineno++;
		if (!parse_line(line, &read) || entry_find(read.role) != NULL)
		{
			ereport(WARNING,
					(errcode(ERRCODE_DATA_CORRUPTED),
					 errmsg("invalid line %d in file \"%s\"", lineno, STATE_FILE),
					 errdetail("Every login failure count starts from zero.")));
			lockout->count = 0;
			FreeFile(file);
			return;
		}
		e = entry_add(read.role);
		if (e == NULL)
			break;
		*e = read;
	}
	if (ferror(file))
	{
		ereport(WARNING,
				(errcode_for_file_access(),
				 errmsg("could not read file \"%s\": %m", STATE_FILE),
				 errdetail("Every login failure count starts from zero.")));
		lockout->count = 0;
	}
	FreeFile(file);
}

/* The postmaster's last copy, in case one after a change could not be made. */
static void
lockout_shmem_shutdown(int code, Datum arg)
{
	StringInfoData text;

	/* after a crash the table may be damaged; the file keeps the last good copy */
	if (code != 0 || lockout == NULL || lockout->changes == lockout->saved)
		return;
	state_text(&text);
	if (write_state_file(&text))
		lockout->saved = lockout->changes;
	pfree(text.data);
}

static void
lockout_shmem_request(void)
{
	if (prev_shmem_request_hook)
		prev_shmem_request_hook();
	RequestAddinShmemSpace(lockout_memsize());
	RequestNamedLWLockTranche(TRANCHE_NAME, 2);
}

static void
lockout_shmem_startup(void)
{
	bool		found;

	if (prev_shmem_startup_hook)
		prev_shmem_startup_hook();

	LWLockAcquire(AddinShmemInitLock, LW_EXCLUSIVE);
	lockout = ShmemInitStruct("robyv_lockout", lockout_memsize(), &found);
	if (!found)
	{
		LWLockPadded *locks = GetNamedLWLockTranche(TRANCHE_NAME);

		lockout->lock = &locks[0].lock;
		lockout->file_lock = &locks[1].lock;
		lockout->changes = 0;
		lockout->saved = 0;
		lockout->count = 0;
	}
	LWLockRelease(AddinShmemInitLock);

	if (!IsUnderPostmaster)
		on_shmem_exit(lockout_shmem_shutdown, (Datum) 0);
	/* no other process runs yet, so no lock is needed */
	if (!found)
		load_state();
}

/* Whether the role name is one of exempt_roles (exact names, comma-separated). */
static bool
is_exempt(const char *role_name)
{
	char	   *raw;
	List	   *names;
	ListCell   *lc;
	bool		found = false;

	if (exempt_roles == NULL || exempt_roles[0] == '\0')
		return false;
	raw = pstrdup(exempt_roles);
	if (!SplitGUCList(raw, ',', &names))
		ereport(FATAL,
				(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
				 errmsg("invalid list syntax in parameter \"robyv_lockout.exempt_roles\"")));
	foreach(lc, names)
	{
		if (strcmp((const char *) lfirst(lc), role_name) == 0)
		{
			found = true;
			break;
		}
	}
	list_free(names);
	pfree(raw);
	return found;
}

/* Counts the login of a counted role; a locked role is refused here whatever its password. */
static void
count_login(Oid role, const char *role_name, bool succeeded)
{
	LockoutEntry *e;
	bool		changed = false;
	bool		now_locked = false;
	int			failures = 0;

	LWLockAcquire(lockout->lock, LW_EXCLUSIVE);
	e = entry_find(role);
	if (e && e->locked)
	{
		failures = e->failures;
		LWLockRelease(lockout->lock);
		ereport(FATAL,
				(errcode(ERRCODE_ACCOUNT_LOCKED),
				 errmsg("account is locked"),
				 errdetail("Role \"%s\" was locked after %d failed logins in a row.",
						   role_name, failures),
				 errhint("The administrator unlocks the account.")));
	}
	if (succeeded)
	{
		if (e)
		{
			entry_remove(e);
			changed = true;
		}
	}
	else
	{
		if (e == NULL)
			e = entry_add(role);
		if (e)
		{
			if (e->failures < INT_MAX)
				e->failures++;
			if (e->failures >= max_failed_attempts)
			{
				e->locked = true;
				now_locked = true;
				failures = e->failures;
			}
			changed = true;
		}
	}
	if (changed)
		lockout->changes++;
	LWLockRelease(lockout->lock);

	if (now_locked)
		ereport(LOG,
				(errmsg("role \"%s\" locked after %d failed logins in a row",
						role_name, failures)));
	if (changed)
		save_state();
}

/*
 * A disabled account (connection limit 0) that gave its right password is
 * told so here, rather than "too many connections", which a full server says
 * as well. With a wrong password it learns nothing more than any other.
 */
static void
refuse_disabled(Oid role, const char *role_name)
{
	HeapTuple	tuple;
	int			limit;

	tuple = SearchSysCache1(AUTHOID, ObjectIdGetDatum(role));
	if (!HeapTupleIsValid(tuple))
		return;
	limit = ((Form_pg_authid) GETSTRUCT(tuple))->rolconnlimit;
	ReleaseSysCache(tuple);
	if (limit == 0)
		ereport(FATAL,
				(errcode(ERRCODE_ACCOUNT_DISABLED),
				 errmsg("Prihlásenie používateľa %s zakázal správca", role_name),
				 errhint("Správca ho povolí procedúrou sp_UpdateUser s Disabled false.")));
}

static void
lockout_client_auth(Port *port, int status)
{
	Oid			role;

	if (prev_client_auth_hook)
		prev_client_auth_hook(port, status);

	/* STATUS_EOF: the client left before answering, which is no wrong password */
	if (lockout == NULL || (status != STATUS_OK && status != STATUS_ERROR))
		return;
	/* unknown names are not tracked, so the table cannot be filled with them */
	role = get_role_oid(port->user_name, true);
	if (!OidIsValid(role))
		return;

	if (max_failed_attempts <= 0 || superuser_arg(role) || is_exempt(port->user_name))
	{
		/* nothing stops guessing these passwords, so it is slowed instead */
		if (status == STATUS_ERROR && exempt_delay > 0)
			pg_usleep(1000L * exempt_delay);
	}
	else
		count_login(role, port->user_name, status == STATUS_OK);
	/* superusers are not bound by the connection limit */
	if (status == STATUS_OK && !superuser_arg(role))
		refuse_disabled(role, port->user_name);
}

static void
require_superuser(const char *what)
{
	if (!superuser())
		ereport(ERROR,
				(errcode(ERRCODE_INSUFFICIENT_PRIVILEGE),
				 errmsg("only the administrator may %s", what)));
	if (lockout == NULL)
		ereport(ERROR,
				(errcode(ERRCODE_OBJECT_NOT_IN_PREREQUISITE_STATE),
				 errmsg("robyv_lockout must be loaded via \"shared_preload_libraries\"")));
}

/* Clears the role's failures and lock; true when there was something to clear. */
PG_FUNCTION_INFO_V1(robyv_lockout_unlock);
Datum
robyv_lockout_unlock(PG_FUNCTION_ARGS)
{
	Oid			role = PG_GETARG_OID(0);
	LockoutEntry *e;

	require_superuser("unlock a login");
	LWLockAcquire(lockout->lock, LW_EXCLUSIVE);
	e = entry_find(role);
	if (e)
	{
		entry_remove(e);
		lockout->changes++;
	}
	LWLockRelease(lockout->lock);
	if (e)
		save_state();
	PG_RETURN_BOOL(e != NULL);
}

/* Every role with failures: (role, failures, locked). */
PG_FUNCTION_INFO_V1(robyv_lockout_status);
Datum
robyv_lockout_status(PG_FUNCTION_ARGS)
{
	ReturnSetInfo *rsinfo = (ReturnSetInfo *) fcinfo->resultinfo;
	LockoutEntry *entries;
	int			count;
	int			i;

	require_superuser("read the login failures");
	InitMaterializedSRF(fcinfo, 0);

	LWLockAcquire(lockout->lock, LW_SHARED);
	count = lockout->count;
	entries = palloc(sizeof(LockoutEntry) * Max(count, 1));
	memcpy(entries, lockout->entries, sizeof(LockoutEntry) * count);
	LWLockRelease(lockout->lock);

	for (i = 0; i < count; i++)
	{
		Datum		values[3];
		bool		nulls[3] = {false, false, false};

		values[0] = ObjectIdGetDatum(entries[i].role);
		values[1] = Int32GetDatum(entries[i].failures);
		values[2] = BoolGetDatum(entries[i].locked);
		tuplestore_putvalues(rsinfo->setResult, rsinfo->setDesc, values, nulls);
	}
	pfree(entries);
	return (Datum) 0;
}

void
_PG_init(void)
{
	/* the counts need shared memory, which only a preloaded module gets */
	if (!process_shared_preload_libraries_in_progress)
		return;

	DefineCustomIntVariable("robyv_lockout.max_failed_attempts",
							"Failed logins in a row after which a role is locked (0: never).",
							NULL,
							&max_failed_attempts,
							5, 0, 1000,
							PGC_SIGHUP,
							0,
							NULL, NULL, NULL);
	DefineCustomStringVariable("robyv_lockout.exempt_roles",
							   "Roles never locked (exact names, comma-separated).",
							   NULL,
							   &exempt_roles,
							   "Public",
							   PGC_SIGHUP,
							   GUC_LIST_INPUT,
							   NULL, NULL, NULL);
	DefineCustomIntVariable("robyv_lockout.exempt_delay",
							"Delay before a failed login of a role that is never locked is answered (0: none).",
							"Applies to superusers, to exempt_roles, and to every role while max_failed_attempts is 0.",
							&exempt_delay,
							1000, 0, INT_MAX / 1000,
							PGC_SIGHUP,
							GUC_UNIT_MS,
							NULL, NULL, NULL);
	DefineCustomIntVariable("robyv_lockout.max_roles",
							"Roles whose failures are counted at one time.",
							NULL,
							&max_roles,
							1000, 10, 1000000,
							PGC_POSTMASTER,
							0,
							NULL, NULL, NULL);
	MarkGUCPrefixReserved("robyv_lockout");

	prev_shmem_request_hook = shmem_request_hook;
	shmem_request_hook = lockout_shmem_request;
	prev_shmem_startup_hook = shmem_startup_hook;
	shmem_startup_hook = lockout_shmem_startup;
	prev_client_auth_hook = ClientAuthentication_hook;
	ClientAuthentication_hook = lockout_client_auth;
}
