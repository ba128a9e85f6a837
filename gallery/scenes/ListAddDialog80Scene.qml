import QtQuick
import Quenzit

// The list input page's add dialog at the smallest text scale, 80 %.
ListAddDialogScene { textScale: 0.8 }
