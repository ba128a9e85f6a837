import QtQuick

// Connection records as the kernel reports them, and log lines, for the gallery's pages.
QtObject {
    function _record(id, network, host, ip, port, process, uid, up, down, chains, rule, payload, minutesAgo) {
        return {
            id: id, upload: up, download: down,
            start: new Date(Date.now() - minutesAgo * 60000).toISOString(),
            metadata: {
                network: network, type: "HTTPS", sourceIP: "192.168.1.20", sourcePort: String(50000 + up % 1000),
                destinationIP: ip, destinationPort: port, host: host, dnsMode: "fake-ip", uid: uid,
                process: process, processPath: "", remoteDestination: "", sourceGeoIP: [],
                destinationGeoIP: ip.length > 0 ? ["US"] : [], destinationIPASN: "AS13335",
                sourceIPASN: "", specialRules: "", specialProxy: ""
            },
            chains: chains, rule: rule, rulePayload: payload
        }
    }

    readonly property var records: [
        _record("c1", "tcp", "www.example.org", "93.184.216.34", "443", "firefox", 1000, 15360, 2456789,
                ["Japan 01", "Proxy"], "DomainSuffix", "example.org", 0),
        _record("c2", "udp", "", "1.1.1.1", "53", "systemd-resolved", 0, 230, 512, ["DIRECT"], "Match", "", 3),
        _record("c3", "tcp", "api.github.com", "140.82.112.6", "443", "", 0, 40960, 190000,
                ["Hong Kong 02", "Auto", "Proxy"], "GeoSite", "github", 12),
        _record("c4", "tcp", "updates.local", "", "80", "apt", 0, 1200, 980000, ["DIRECT"], "Match", "", 65),
        _record("c5", "tcp", "chat.example.net", "203.0.113.9", "5222", "messenger", 1000, 5120000, 1024,
                ["Singapore", "Proxy"], "DomainKeyword", "chat", 180)
    ]
    readonly property string connectionsJson: JSON.stringify(records)

    readonly property var logLines: [
        { level: "info", payload: "[TCP] 192.168.1.20:50312 --> www.example.org:443 match DomainSuffix(example.org) using Proxy[Japan 01]", dateTime: "2026-12-15 09:12:01" },
        { level: "warning", payload: "[DNS] resolve api.github.com timed out after 5s, retrying", dateTime: "2026-12-15 09:12:03" },
        { level: "error", payload: "[Provider] pull failed: http status 502 from https://provider.example/list.yaml", dateTime: "2026-12-15 09:12:04" },
        { level: "debug", payload: "[Sniffer] sniffed host chat.example.net from TLS client hello", dateTime: "2026-12-15 09:12:06" },
        { level: "info", payload: "[UDP] 192.168.1.20:41000 --> 1.1.1.1:53 match Match using DIRECT", dateTime: "2026-12-15 09:12:07" },
        { level: "error", payload: "[TCP] dial Hong Kong 02 (match GeoSite/github) to api.github.com:443 error: connection refused", dateTime: "2026-12-15 09:12:09" }
    ]
    readonly property string logsJson: JSON.stringify(logLines)
}
