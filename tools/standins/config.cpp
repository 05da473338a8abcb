// Stand-in for the suite's configuration program CONFIG.EXE (test material): a shortcut
// names it; started, it ends at once.
int wmain() {
    return 0;
}
