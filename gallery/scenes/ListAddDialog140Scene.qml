import QtQuick
import Quenzit

// The list input page's add dialog at the largest text scale, 140 %.
ListAddDialogScene { textScale: 1.4 }
