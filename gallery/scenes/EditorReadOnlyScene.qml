import QtQuick
import Quenzit

// A read-only editor (no save button) on a JavaScript override script with the last block's marker folded.
EditorPage {
    id: page
    title: "override.js"
    languages: ["javascript"]
    content: "// Adds a rule in front of the profile's own.\nconst extra = \"DOMAIN-SUFFIX,example.org,DIRECT\";\n\n"
        + "function main(config) {\n  /* rules may be missing */\n  const rules = config.rules || [];\n"
        + "  return {\n    ...config,\n    rules: [extra, ...rules],\n  };\n}\n\nconst unused = {\n  port: 7890,\n  lan: true,\n};\n"
    // Fold markers appear once the regions are found, shortly after the text.
    Timer {
        interval: 400
        running: true
        onTriggered: page.document.toggleFold(12)
    }
}
