#version 440
// Keeps the source inside a rounded rectangle of the item's size and corner radius: each pixel's
// coverage comes from its distance to the rounded outline, over one pixel, so the corners are
// antialiased like a rounded Rectangle's. Premultiplied colours scale as a whole.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 boxSize; // the item's size in pixels
    float radius;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 halfSize = boxSize * 0.5;
    vec2 corner = abs(qt_TexCoord0 * boxSize - halfSize) - (halfSize - vec2(radius));
    float distance = length(max(corner, 0.0)) + min(max(corner.x, corner.y), 0.0) - radius;
    float coverage = clamp(0.5 - distance, 0.0, 1.0);
    fragColor = texture(source, qt_TexCoord0) * (coverage * qt_Opacity);
}
