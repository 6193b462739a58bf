/*
 * robyv_lockout: locks a login after too many failed passwords in a row.
 *
 * Loaded through shared_preload_libraries. After authentication the hook
 * counts a failure of an existing, non-superuser role, or clears its count
 * on success; once the count reaches robyv_lockout.max_failed_attempts the
 * role is locked, and even the right password is then refused with SQLSTATE
 * R7113 until the administrator unlocks it (robyv_lockout_unlock).
 * Superusers are never counted or locked, so the administrator always gets in.
 * Nor are the roles of robyv_lockout.exempt_roles (default "Public"): the
 * public account is the login of the link between the databases, and anyone
 * could otherwise lock it with a few wrong passwords and so take the code
 * lists away from every desk. It may read only.
 *
 * No database is open during authentication, so the counts cannot live in a
 * catalog. They live in a small text file of the data directory, one line
 * per role with failures ("<role oid> <failures> <locked 0|1>"), read and
 * rewritten under an exclusive flock of a companion lock file. Each rewrite
 * goes to a temporary file that is fsynced and renamed into place, so a
 * crash leaves either the old or the new state, and a lock survives restarts.
 */
#include "postgres.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fmgr.h"
#include "funcapi.h"
#include "libpq/auth.h"
#include "libpq/libpq-be.h"
#include "miscadmin.h"
#include "storage/fd.h"
#include "utils/acl.h"
#include "utils/builtins.h"
#include "utils/guc.h"
#include "utils/varlena.h"

PG_MODULE_MAGIC;

#define STATE_FILE "robyv_lockout.state"
#define STATE_TMP "robyv_lockout.state.tmp"
#define LOCK_FILE "robyv_lockout.lock"
#define ERRCODE_ACCOUNT_LOCKED MAKE_SQLSTATE('R', '7', '1', '1', '3')

typedef struct LockoutEntry
{
	Oid			role;
	int			failures;
	bool		locked;
} LockoutEntry;

typedef struct LockoutState
{
	int			lock_fd;
	int			count;
	int			capacity;
	LockoutEntry *entries;
} LockoutState;

void		_PG_init(void);

static int	max_failed_attempts = 5;
static char *exempt_roles = NULL;
static ClientAuthentication_hook_type prev_client_auth_hook = NULL;

/* Takes the exclusive lock and reads every entry; a missing file is an empty state. */
static void
state_open(LockoutState *st)
{
	int			fd;
	struct stat sb;
	char	   *buf;
	char	   *line;
	char	   *next;

	st->count = 0;
	st->capacity = 8;
	st->entries = palloc(sizeof(LockoutEntry) * st->capacity);

	st->lock_fd = OpenTransientFile(LOCK_FILE, O_RDWR | O_CREAT | PG_BINARY);
	if (st->lock_fd < 0)
		ereport(ERROR,
				(errcode_for_file_access(),
				 errmsg("could not open file \"%s\": %m", LOCK_FILE)));
	while (flock(st->lock_fd, LOCK_EX) != 0)
	{
		if (errno != EINTR)
			ereport(ERROR,
					(errcode_for_file_access(),
					 errmsg("could not lock file \"%s\": %m", LOCK_FILE)));
		CHECK_FOR_INTERRUPTS();
	}

	fd = OpenTransientFile(STATE_FILE, O_RDONLY | PG_BINARY);
	if (fd < 0)
	{
		if (errno == ENOENT)
			return;
		ereport(ERROR,
				(errcode_for_file_access(),
				 errmsg("could not open file \"%s\": %m", STATE_FILE)));
	}
	if (fstat(fd, &sb) != 0)
		ereport(ERROR,
				(errcode_for_file_access(),
				 errmsg("could not stat file \"%s\": %m", STATE_FILE)));
	buf = palloc(sb.st_size + 1);
	if (read(fd, buf, sb.st_size) != sb.st_size)
		ereport(ERROR,
				(errcode_for_file_access(),
				 errmsg("could not read file \"%s\": %m", STATE_FILE)));
	buf[sb.st_size] = '\0';
	CloseTransientFile(fd);

	for (line = buf; line && *line; line = next)
	{
		unsigned int role;
		int			failures;
		int			locked;

		next = strchr(line, '\n');
		if (next)
			*next++ = '\0';
		if (sscanf(line, "%u %d %d", &role, &failures, &locked) != 3 || failures < 0)
		{
			ereport(WARNING,
					(errmsg("skipping malformed line in \"%s\": \"%s\"", STATE_FILE, line)));
			continue;
		}
		if (st->count == st->capacity)
		{
			st->capacity *= 2;
			st->entries = repalloc(st->entries, sizeof(LockoutEntry) * st->capacity);
		}
		st->entries[st->count].role = role;
		st->entries[st->count].failures = failures;
		st->entries[st->count].locked = locked != 0;
		st->count++;
	}
}

/* Replaces the file with the entries, durably; then or on error the lock goes with the fd. */
static void
state_write(LockoutState *st)
{
	StringInfoData out;
	int			fd;
	int			i;

	initStringInfo(&out);
	for (i = 0; i < st->count; i++)
		appendStringInfo(&out, "%u %d %d\n", st->entries[i].role,
						 st->entries[i].failures, st->entries[i].locked ? 1 : 0);

	fd = OpenTransientFile(STATE_TMP, O_WRONLY | O_CREAT | O_TRUNC | PG_BINARY);
	if (fd < 0)
		ereport(ERROR,
				(errcode_for_file_access(),
				 errmsg("could not create file \"%s\": %m", STATE_TMP)));
	errno = 0;
	if (write(fd, out.data, out.len) != out.len)
	{
		if (errno == 0)
			errno = ENOSPC;
		ereport(ERROR,
				(errcode_for_file_access(),
				 errmsg("could not write file \"%s\": %m", STATE_TMP)));
	}
	if (pg_fsync(fd) != 0)
		ereport(ERROR,
				(errcode_for_file_access(),
				 errmsg("could not fsync file \"%s\": %m", STATE_TMP)));
	CloseTransientFile(fd);
	/* fsyncs the file and the directory around the rename */
	durable_rename(STATE_TMP, STATE_FILE, ERROR);
}

static void
state_close(LockoutState *st)
{
	CloseTransientFile(st->lock_fd);	/* frees the flock */
	pfree(st->entries);
}

static LockoutEntry *
state_find(LockoutState *st, Oid role)
{
	int			i;

	for (i = 0; i < st->count; i++)
		if (st->entries[i].role == role)
			return &st->entries[i];
	return NULL;
}

static void
state_remove(LockoutState *st, LockoutEntry *e)
{
	*e = st->entries[--st->count];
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

static void
lockout_client_auth(Port *port, int status)
{
	Oid			role;
	LockoutState st;
	LockoutEntry *e;

	if (prev_client_auth_hook)
		prev_client_auth_hook(port, status);

	/* STATUS_EOF: the client left before answering, which is no wrong password */
	if (max_failed_attempts <= 0 || (status != STATUS_OK && status != STATUS_ERROR))
		return;
	/* unknown names are not tracked, so the file cannot be filled with them */
	role = get_role_oid(port->user_name, true);
	if (!OidIsValid(role) || superuser_arg(role) || is_exempt(port->user_name))
		return;

	state_open(&st);
	e = state_find(&st, role);
	if (status == STATUS_OK)
	{
		if (e && e->locked)
		{
			int			failures = e->failures;

			state_close(&st);
			ereport(FATAL,
					(errcode(ERRCODE_ACCOUNT_LOCKED),
					 errmsg("account is locked"),
					 errdetail("Role \"%s\" was locked after %d failed logins in a row.",
							   port->user_name, failures),
					 errhint("The administrator unlocks the account.")));
		}
		if (e)
		{
			state_remove(&st, e);
			state_write(&st);
		}
	}
	else
	{
		if (!e)
		{
			if (st.count == st.capacity)
			{
				st.capacity *= 2;
				st.entries = repalloc(st.entries, sizeof(LockoutEntry) * st.capacity);
			}
			e = &st.entries[st.count++];
			e->role = role;
			e->failures = 0;
			e->locked = false;
		}
		if (e->failures < INT_MAX)
			e->failures++;
		if (!e->locked && e->failures >= max_failed_attempts)
		{
			e->locked = true;
			ereport(LOG,
					(errmsg("role \"%s\" locked after %d failed logins in a row",
							port->user_name, e->failures)));
		}
		state_write(&st);
	}
	state_close(&st);
}

static void
require_superuser(const char *what)
{
	if (!superuser())
		ereport(ERROR,
				(errcode(ERRCODE_INSUFFICIENT_PRIVILEGE),
				 errmsg("only the administrator may %s", what)));
}

/* Clears the role's failures and lock; true when there was something to clear. */
PG_FUNCTION_INFO_V1(robyv_lockout_unlock);
Datum
robyv_lockout_unlock(PG_FUNCTION_ARGS)
{
	Oid			role = PG_GETARG_OID(0);
	LockoutState st;
	LockoutEntry *e;

	require_superuser("unlock a login");
	state_open(&st);
	e = state_find(&st, role);
	if (e)
	{
		state_remove(&st, e);
		state_write(&st);
	}
	state_close(&st);
	PG_RETURN_BOOL(e != NULL);
}

/* Every role with failures: (role, failures, locked). */
PG_FUNCTION_INFO_V1(robyv_lockout_status);
Datum
robyv_lockout_status(PG_FUNCTION_ARGS)
{
	ReturnSetInfo *rsinfo = (ReturnSetInfo *) fcinfo->resultinfo;
	LockoutState st;
	int			i;

	require_superuser("read the login failures");
	InitMaterializedSRF(fcinfo, 0);
	state_open(&st);
	for (i = 0; i < st.count; i++)
	{
		Datum		values[3];
		bool		nulls[3] = {false, false, false};

		values[0] = ObjectIdGetDatum(st.entries[i].role);
		values[1] = Int32GetDatum(st.entries[i].failures);
		values[2] = BoolGetDatum(st.entries[i].locked);
		tuplestore_putvalues(rsinfo->setResult, rsinfo->setDesc, values, nulls);
	}
	state_close(&st);
	return (Datum) 0;
}

void
_PG_init(void)
{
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
	MarkGUCPrefixReserved("robyv_lockout");

	prev_client_auth_hook = ClientAuthentication_hook;
	ClientAuthentication_hook = lockout_client_auth;
}
