/*
 * A sample client of the station program's local IPC link, in plain C99
 * with POSIX sockets, for other programs to copy from. It shares no code
 * with the server on purpose.
 *
 *   mavrotel-ipc-sample [socket path]
 *
 * The default path is $XDG_RUNTIME_DIR/Mavrotel (without that variable,
 * /tmp/runtime-<user>/Mavrotel); the program logs the path it serves on. It asks to be the client,
 * prints one line per state record, and exits 0 when the server says it
 * goes away (1 on any other end).
 *
 * Every message on the socket is framed as
 *   u32 little-endian L | u8 n | n bytes of ASCII name | L - 1 - n bytes of payload
 * and the state record (payload of "WM_COPYDATA") is 14 bytes:
 *   i32 LE VFO A Hz | i32 LE VFO B Hz | u8 mode A | u8 mode B |
 *   u8 power in W | u8 power switch | u8 split | u8 transmitting
 */
#define _POSIX_C_SOURCE 200809L

#include <errno.h>
#include <pwd.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#define SESSION "Mavrotel"
#define MAX_PAYLOAD (64 * 1024)

static const char* const mode_names[] = {"LSB", "USB", "CW", "FM", "AM", "FSK",
                                         "CW-R", "PKT-L", "FSK-R", "PKT-FM", "FM-N", "PKT-U"};

static const char* mode_name(unsigned mode)
{
    return mode < sizeof mode_names / sizeof mode_names[0] ? mode_names[mode] : "?";
}

static int32_t get_i32(const unsigned char* p)
{
    uint32_t v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    return (int32_t)v;
}

static int read_all(int fd, void* buffer, size_t size)
{
    unsigned char* p = buffer;
    while (size > 0) {
        ssize_t got = read(fd, p, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return -1;
        p += got;
        size -= (size_t)got;
    }
    return 0;
}

static int write_all(int fd, const void* buffer, size_t size)
{
    const unsigned char* p = buffer;
    while (size > 0) {
        ssize_t put = write(fd, p, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return -1;
        p += put;
        size -= (size_t)put;
    }
    return 0;
}

static int send_frame(int fd, const char* name, const void* payload, size_t payload_size)
{
    size_t name_size = strlen(name);
    uint32_t length = (uint32_t)(1 + name_size + payload_size);
    unsigned char header[5];
    header[0] = (unsigned char)(length & 0xff);
    header[1] = (unsigned char)(length >> 8 & 0xff);
    header[2] = (unsigned char)(length >> 16 & 0xff);
    header[3] = (unsigned char)(length >> 24 & 0xff);
    header[4] = (unsigned char)name_size;
    if (write_all(fd, header, sizeof header) || write_all(fd, name, name_size))
        return -1;
    return payload_size ? write_all(fd, payload, payload_size) : 0;
}

static void print_record(const unsigned char* r)
{
    printf("A %ld %s | B %ld %s | %u W | %s | split %s | %s\n", (long)get_i32(r), mode_name(r[8]),
           (long)get_i32(r + 4), mode_name(r[9]), (unsigned)r[10], r[11] ? "on" : "off", r[12] ? "on" : "off",
           r[13] ? "TX" : "RX");
}

int main(int argc, char** argv)
{
    struct sockaddr_un address;
    char path[sizeof address.sun_path];
    static unsigned char payload[MAX_PAYLOAD];
    int fd;

    if (argc > 1) {
        snprintf(path, sizeof path, "%s", argv[1]);
    } else {
        /* Where the program puts it: the runtime folder, or without one
           the per-user folder in the temporary folder. */
        const char* runtime = getenv("XDG_RUNTIME_DIR");
        if (runtime && *runtime) {
            snprintf(path, sizeof path, "%s/%s", runtime, SESSION);
        } else {
            const char* tmp = getenv("TMPDIR");
            const struct passwd* user = getpwuid(getuid());
            snprintf(path, sizeof path, "%s/runtime-%s/%s", tmp && *tmp ? tmp : "/tmp",
                     user ? user->pw_name : "unknown", SESSION);
        }
    }

    fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        perror("socket");
        return 1;
    }
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
    if (connect(fd, (struct sockaddr*)&address, sizeof address) != 0) {
        fprintf(stderr, "Cannot connect to %s: %s\n", path, strerror(errno));
        return 1;
    }
    setvbuf(stdout, NULL, _IOLBF, 0);

    if (send_frame(fd, "IPCConnectRequest", SESSION, strlen(SESSION))) {
        perror("write");
        return 1;
    }

    for (;;) {
        unsigned char header[5];
        char name[256];
        uint32_t length;
        size_t payload_size;

        if (read_all(fd, header, sizeof header)) {
            fprintf(stderr, "The server closed the link without notice\n");
            return 1;
        }
        length = (uint32_t)header[0] | (uint32_t)header[1] << 8 | (uint32_t)header[2] << 16
                 | (uint32_t)header[3] << 24;
        if (length < 1u + header[4] || length - 1u - header[4] > MAX_PAYLOAD) {
            fprintf(stderr, "Malformed frame\n");
            return 1;
        }
        payload_size = length - 1u - header[4];
        if (read_all(fd, name, header[4]) || read_all(fd, payload, payload_size)) {
            fprintf(stderr, "The server closed the link inside a frame\n");
            return 1;
        }
        name[header[4]] = '\0';

        if (strcmp(name, "IPCConnectResponse") == 0) {
            fprintf(stderr, "Connected to %s\n", path);
        } else if (strcmp(name, "WM_COPYDATA") == 0) {
            if (payload_size == 14)
                print_record(payload);
            else
                fprintf(stderr, "Ignoring a record of %lu bytes\n", (unsigned long)payload_size);
        } else if (strcmp(name, "IPCServerDisconnecting") == 0) {
            fprintf(stderr, "The server goes away\n");
            close(fd);
            return 0;
        }
    }
}
