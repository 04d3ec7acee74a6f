// Opening a page in the user's default browser: ShellExecuteW on Windows;
// elsewhere xdg-open, started directly with the page's path from the root
// as its one argument (never through a shell), and waited for: it exits
// non-zero when it finds no browser.
#pragma once

// Not an errno value: the opener ran and said it could not open the page.
inline constexpr int PAGE_NOT_OPENED = -5;

// Returns 0, PAGE_NOT_OPENED, or errno (ENOENT: no xdg-open to start).
int open_in_browser(const char* path);
