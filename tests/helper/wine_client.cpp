// A minimal Windows client for the smoke test under wine: sends one request to the helper service
// on 127.0.0.1:47890 and prints the status line's code, a line feed and the reply body.
//   wine_client METHOD PATH [BODY]
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s METHOD PATH [BODY]\n", argv[0]);
        return 2;
    }
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return 3;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(47890);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s == INVALID_SOCKET || connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        std::fprintf(stderr, "connect failed: %d\n", WSAGetLastError());
        return 4;
    }
    const std::string body = argc > 3 ? argv[3] : "";
    const std::string request = std::string(argv[1]) + " " + argv[2]
        + " HTTP/1.0\r\nHost: 127.0.0.1:47890\r\nContent-Type: application/json\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
    send(s, request.data(), static_cast<int>(request.size()), 0);
    std::string reply;
    char buffer[4096];
    int n;
    while ((n = recv(s, buffer, sizeof buffer, 0)) > 0)
        reply.append(buffer, static_cast<std::size_t>(n));
    closesocket(s);
    WSACleanup();
    const auto split = reply.find("\r\n\r\n");
    if (reply.size() < 12 || split == std::string::npos) {
        std::fprintf(stderr, "no reply\n");
        return 5;
    }
    _setmode(_fileno(stdout), _O_BINARY); // the body's bytes exactly, no CR added
    std::printf("%s\n%s", reply.substr(9, 3).c_str(), reply.substr(split + 4).c_str());
    return 0;
}
