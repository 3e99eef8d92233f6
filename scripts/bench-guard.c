/* Runs one benchmark program for scripts/run-benches and makes sure nothing it started outlives it.
 *
 *   bench-guard REPORT LIMIT GRACE PROGRAM [ARG...]
 *
 * The guard takes the processes the program leaves without a parent as its own children
 * (PR_SET_CHILD_SUBREAPER), so that every process the program started stays below the guard, also
 * one that began a session of its own (setsid) or whose parent ended. The program runs in a session
 * of its own. When it runs past LIMIT seconds, or the guard is told to stop (TERM, INT, HUP, or the
 * runner ending), every process below the guard is sent TERM, and after GRACE seconds KILL, until
 * none is left. When the program ends, whatever it left running is stopped the same way. The guard
 * always ends: a process that does not end even when killed (stuck in the kernel) is named in the
 * report and left.
 *
 * REPORT gets one line per fact:
 *   exit N        the program ended with status N
 *   signal N      the program ended on signal N
 *   limit         the program was stopped at the time limit
 *   interrupted   the guard was told to stop
 *   left N        the program ended leaving N processes running; they were stopped
 *   unkillable N  N processes did not end even when killed
 * The guard's own status is 0 when it could run the program, 2 when it could not.
 */
#define _GNU_SOURCE
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static pid_t self;
static sigset_t watched;

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* Every process with its parent and whether it is still running (not a zombie). */
struct proc {
    pid_t pid, ppid;
    int live;
};

static size_t listProcesses(struct proc** out)
{
    size_t n = 0, cap = 256;
    struct proc* all = malloc(cap * sizeof *all);
    DIR* d = opendir("/proc");
    struct dirent* e;
    if (!all || !d) {
        free(all);
        if (d)
            closedir(d);
        *out = NULL;
        return 0;
    }
    while ((e = readdir(d)) != NULL) {
        char path[300], buf[512];
        const char* close;
        FILE* f;
        size_t len;
        char state;
        int ppid;
        if (!isdigit((unsigned char)e->d_name[0]))
            continue;
        snprintf(path, sizeof path, "/proc/%s/stat", e->d_name);
        f = fopen(path, "r");
        if (!f)
            continue;
        len = fread(buf, 1, sizeof buf - 1, f);
        fclose(f);
        buf[len] = '\0';
        /* "pid (name) state ppid ...": the name may hold spaces and parentheses. */
        close = strrchr(buf, ')');
        if (!close || sscanf(close + 1, " %c %d", &state, &ppid) != 2)
            continue;
        if (n == cap) {
            struct proc* more = realloc(all, 2 * cap * sizeof *all);
            if (!more)
                break;
            all = more;
            cap *= 2;
        }
        all[n].pid = (pid_t)atoi(e->d_name);
        all[n].ppid = (pid_t)ppid;
        all[n].live = state != 'Z' && state != 'X';
        ++n;
    }
    closedir(d);
    *out = all;
    return n;
}

/* The processes sent TERM already: each gets it once, so that one that cleans up when told to stop
 * is not told again while it does. */
static pid_t* termed;
static size_t termedCount, termedCap;

static int wasTermed(pid_t pid)
{
    size_t i;
    for (i = 0; i < termedCount; ++i)
        if (termed[i] == pid)
            return 1;
    return 0;
}

static void rememberTermed(pid_t pid)
{
    if (termedCount == termedCap) {
        const size_t cap = termedCap ? 2 * termedCap : 64;
        pid_t* more = realloc(termed, cap * sizeof *termed);
        if (!more)
            return;
        termed = more;
        termedCap = cap;
    }
    termed[termedCount++] = pid;
}

/* Sends sig to every running process below the guard (TERM only to those not sent it before);
 * answers how many there were. */
static int signalDescendants(int sig)
{
    struct proc* all;
    const size_t n = listProcesses(&all);
    char* below = calloc(n ? n : 1, 1);
    int count = 0, grew = 1;
    size_t i, j;
    if (!below) {
        free(all);
        return 0;
    }
    /* Marks the tree below the guard, level by level (a child may be listed before its parent). */
    while (grew) {
        grew = 0;
        for (i = 0; i < n; ++i) {
            if (below[i])
                continue;
            if (all[i].ppid == self) {
                below[i] = grew = 1;
                continue;
            }
            for (j = 0; j < n; ++j)
                if (below[j] && all[j].pid == all[i].ppid) {
                    below[i] = grew = 1;
                    break;
                }
        }
    }
    for (i = 0; i < n; ++i)
        if (below[i] && all[i].live) {
            ++count;
            if (sig == SIGTERM) {
                if (wasTermed(all[i].pid))
                    continue;
                rememberTermed(all[i].pid);
            }
            if (sig)
                kill(all[i].pid, sig);
        }
    free(below);
    free(all);
    return count;
}

static pid_t program = 0;
static int programStatus = -1;

/* Collects every child that ended (the program and the orphans handed to the guard). */
static void reap(void)
{
    int status;
    pid_t p;
    while ((p = waitpid(-1, &status, WNOHANG)) > 0)
        if (p == program)
            programStatus = status;
}

/* Waits until a child ends, the guard is told to stop, or the time is up; answers the stop signal
 * that came, or 0. */
static int waitUntil(double deadline)
{
    const double left = deadline - now();
    struct timespec t;
    int sig;
    if (left <= 0)
        return 0;
    t.tv_sec = (time_t)left;
    t.tv_nsec = (long)((left - (double)t.tv_sec) * 1e9);
    sig = sigtimedwait(&watched, NULL, &t);
    return sig > 0 && sig != SIGCHLD ? sig : 0;
}

/* TERM to everything below the guard, KILL after grace seconds, until nothing is left (or what is
 * left does not end even when killed); answers how many did not end. */
static int stopAll(double grace)
{
    double deadline;
    int rounds = 0;
    reap();
    if (signalDescendants(SIGTERM) == 0)
        return 0;
    /* Processes that the TERMed ones start meanwhile are sent TERM too, until the grace ends. */
    deadline = now() + grace;
    while (now() < deadline) {
        reap();
        if (signalDescendants(0) == 0)
            return 0;
        waitUntil(now() + 0.05 < deadline ? now() + 0.05 : deadline);
        reap();
        signalDescendants(SIGTERM);
    }
    /* KILL again and again: a process that forks while being killed leaves children that must be
     * found in the next round. A process stuck in the kernel ends only when the kernel lets it. */
    deadline = now() + (grace > 2 ? grace : 2);
    for (;;) {
        reap();
        if (signalDescendants(SIGKILL) == 0)
            return 0;
        if (now() >= deadline && ++rounds > 1)
            break;
        waitUntil(now() + 0.02);
    }
    reap();
    return signalDescendants(0);
}

int main(int argc, char** argv)
{
    FILE* report;
    double limit, grace, deadline;
    int stopSig = 0, hitLimit = 0, left = 0, stuck = 0;
    sigset_t none;
    if (argc < 5) {
        fprintf(stderr, "usage: bench-guard REPORT LIMIT GRACE PROGRAM [ARG...]\n");
        return 2;
    }
    limit = atof(argv[2]);
    grace = atof(argv[3]);
    report = fopen(argv[1], "w");
    if (!report || limit <= 0 || grace < 0) {
        fprintf(stderr, "bench-guard: cannot write %s, or a bad limit or grace\n", argv[1]);
        return 2;
    }
    self = getpid();
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        perror("bench-guard: PR_SET_CHILD_SUBREAPER");
        return 2;
    }
    /* The runner ending (killed outright) stops the guard, which stops what it guards. */
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    sigemptyset(&watched);
    sigaddset(&watched, SIGCHLD);
    sigaddset(&watched, SIGTERM);
    sigaddset(&watched, SIGINT);
    sigaddset(&watched, SIGHUP);
    sigprocmask(SIG_BLOCK, &watched, NULL);
    if (getppid() == 1) /* the runner was gone before the guard watched for it */
        return 2;
    deadline = now() + limit;
    program = fork();
    if (program < 0) {
        perror("bench-guard: fork");
        return 2;
    }
    if (program == 0) {
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, NULL);
        prctl(PR_SET_PDEATHSIG, 0);
        setsid();
        execv(argv[4], argv + 4);
        fprintf(stderr, "bench-guard: cannot run %s: %s\n", argv[4], strerror(errno));
        _exit(127);
    }
    while (programStatus < 0 && !stopSig) {
        if (now() >= deadline) {
            hitLimit = 1;
            break;
        }
        stopSig = waitUntil(deadline);
        reap();
    }
    if (programStatus >= 0) {
        /* Ended: what it left running is stopped and counted. */
        left = signalDescendants(0);
        if (left)
            stuck = stopAll(grace);
    } else {
        stuck = stopAll(grace);
        reap();
    }
    if (programStatus >= 0 && WIFEXITED(programStatus))
        fprintf(report, "exit %d\n", WEXITSTATUS(programStatus));
    else if (programStatus >= 0 && WIFSIGNALED(programStatus))
        fprintf(report, "signal %d\n", WTERMSIG(programStatus));
    if (hitLimit)
        fprintf(report, "limit\n");
    if (stopSig)
        fprintf(report, "interrupted\n");
    if (left)
        fprintf(report, "left %d\n", left);
    if (stuck)
        fprintf(report, "unkillable %d\n", stuck);
    free(termed);
    return fclose(report) == 0 ? 0 : 2;
}
