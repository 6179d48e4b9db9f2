#include "platform/Desktop.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>

#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"
#include "platform/XdgDirs.h"

namespace dorvane {

namespace {

// mkdir -p, new directories private.
bool MakeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The program path as one quoted argument of an Exec key: "%" doubled (field codes), then
// ", `, $ and \ escaped inside the quotes, then the string escapes of every value on top, so a
// literal backslash ends up as four.
std::string QuotedExecArgument(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '%')
            quoted += '%';
        else if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\t':
                value += "\\t";
                break;
            case '\r':
                value += "\\r";
                break;
            default:
                value += c;
        }
    }
    return value;
}

// Windows-1252 bytes 0x80-0x9F. The five bytes the code page leaves undefined stand for the C1
// control of the same number, so every byte has a character and back.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CharacterOfByte(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

std::optional<unsigned char> ByteOfCharacter(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string AutostartFilePath() {
    return XdgBaseDir("XDG_CONFIG_HOME", ".config") + "/autostart/dorvane.desktop";
}

void AddAutostartEntry(const std::string& programPath) {
    try {
        const std::string path = AutostartFilePath();
        if (!MakeDirectories(path.substr(0, path.rfind('/')))) return;
        ReplaceFileAtomically(path,
                              "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Dorvane\n"
                              "Exec=" +
                                  QuotedExecArgument(programPath) +
                                  "\n"
                                  "X-GNOME-Autostart-enabled=true\n");
    } catch (const std::exception&) {
        // Autostart is a convenience: failing to register it must not stop the program.
    }
}

void RemoveAutostartEntry() {
    try {
        ::unlink(AutostartFilePath().c_str());
    } catch (const std::exception&) {
    }
}

std::string ComputerName() {
    char name[HOST_NAME_MAX + 2] = {};
    if (::gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') return name;
    utsname system{};
    if (::uname(&system) == 0 && system.nodename[0] != '\0') return system.nodename;
    return "localhost";
}

InstanceLock::~InstanceLock() {
    Release();
}

bool InstanceLock::TryAcquire(const std::string& lockPath) {
    Release();
    int fd;
    do fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowErrno(errno, "open " + lockPath);
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw RuntimeError(ErrPathFileAccess, lockPath + " is not a regular file");
    }
    int result;
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return false;
        ThrowErrno(err, "lock " + lockPath);
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        const unsigned char lead = *p;
        char32_t c;
        int length;
        if (lead < 0x80) {
            c = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            c = lead & 0x1F;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            c = lead & 0x0F;
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            c = lead & 0x07;
            length = 4;
        } else {
            return std::nullopt;  // a continuation byte, an overlong lead or beyond U+10FFFF
        }
        if (end - p < length) return std::nullopt;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (p[i] & 0x3F);
        }
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        const auto byte = ByteOfCharacter(c);
        if (!byte) return std::nullopt;
        bytes += static_cast<char>(*byte);
        p += length;
    }
    return bytes;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() + bytes.size() / 2);
    for (const char byte : bytes) AppendUtf8(utf8, CharacterOfByte(static_cast<unsigned char>(byte)));
    return utf8;
}

}  // namespace dorvane
