import QtQuick

// A page the user centre pushes in the tests.
Rectangle {
    objectName: "pushedStub"
    color: "grey"
}
