// A shortcut as the Windows shell reads it (IShellLinkW):
//   open_link LINK           prints its target, its arguments, its
//                            working folder, its description and how it
//                            shows its window (SW_ number), a line each,
//                            in UTF-8;
//   open_link --start LINK   starts its target with its arguments in this
//                            console (a shortcut started from Explorer
//                            gets a window of its own, which a test's
//                            terminal cannot show), waits for it and
//                            exits with its status.
// Paths are wide on the command line, so a Chinese name reaches the shell.
#include <array>
#include <cstdio>
#include <string>

#include <windows.h>
#include <shellapi.h>
#include <shobjidl.h>
#include <shlguid.h>

namespace {

constexpr int FAILED_HERE = 125;

struct link_fields {
    std::array<wchar_t, MAX_PATH> target{};
    std::array<wchar_t, INFOTIPSIZE> arguments{};
    std::array<wchar_t, MAX_PATH> folder{};
    std::array<wchar_t, INFOTIPSIZE> description{};
    int show = 0;
};

bool read_link(const wchar_t* path, link_fields& fields)
{
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IShellLinkW, reinterpret_cast<void**>(&link))))
        return false;
    IPersistFile* file = nullptr;
    bool read = SUCCEEDED(link->QueryInterface(IID_IPersistFile,
                                               reinterpret_cast<void**>(&file))) &&
                SUCCEEDED(file->Load(path, STGM_READ));
    read = read &&
           SUCCEEDED(link->GetPath(fields.target.data(), MAX_PATH, nullptr, SLGP_RAWPATH)) &&
           SUCCEEDED(link->GetArguments(fields.arguments.data(), INFOTIPSIZE)) &&
           SUCCEEDED(link->GetWorkingDirectory(fields.folder.data(), MAX_PATH)) &&
           SUCCEEDED(link->GetDescription(fields.description.data(), INFOTIPSIZE)) &&
           SUCCEEDED(link->GetShowCmd(&fields.show));
    if (file != nullptr)
        file->Release();
    link->Release();
    return read;
}

void print_line(const wchar_t* text)
{
    std::array<char, 4 * INFOTIPSIZE> utf8{};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(),
                                          static_cast<int>(utf8.size()), nullptr, nullptr);
    std::printf("%s\n", bytes > 0 ? utf8.data() : "");
}

int print_link(const link_fields& fields)
{
    print_line(fields.target.data());
    print_line(fields.arguments.data());
    print_line(fields.folder.data());
    print_line(fields.description.data());
    std::printf("%d\n", fields.show);
    return std::fflush(stdout) == 0 ? 0 : FAILED_HERE;
}

int start_link(const link_fields& fields)
{
    std::wstring command = L"\"";
    command += fields.target.data();
    command += L"\" ";
    command += fields.arguments.data();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const wchar_t* folder = fields.folder[0] != L'\0' ? fields.folder.data() : nullptr;
    if (!CreateProcessW(fields.target.data(), command.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, folder, &startup, &process))
        return FAILED_HERE;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = FAILED_HERE;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

}  // namespace

int main()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const bool start = count == 3 && std::wstring(arguments[1]) == L"--start";
    if (arguments == nullptr || (count != 2 && !start)) {
        std::fputs("usage: open_link [--start] LINK\n", stderr);
        return FAILED_HERE;
    }
    if (FAILED(CoInitialize(nullptr)))
        return FAILED_HERE;
    link_fields fields;
    const bool read = read_link(arguments[count - 1], fields);
    CoUninitialize();
    if (!read) {
        std::fputs("open_link: not a shortcut it can read\n", stderr);
        return FAILED_HERE;
    }
    return start ? start_link(fields) : print_link(fields);
}
