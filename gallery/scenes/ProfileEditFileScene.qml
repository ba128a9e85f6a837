import QtQuick
import Quenzit

// The edit form of a profile from a file: the name and the file row only.
ProfileEditScene { fromFile: true }
