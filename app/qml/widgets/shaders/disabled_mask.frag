#version 440
// Greys the source out: every colour channel becomes the colour's luminance lifted by 30 of 255,
// alpha unchanged. Qt Quick textures carry premultiplied alpha, so the matrix works on the
// straight colour and the result is premultiplied again.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 color = texture(source, qt_TexCoord0);
    vec3 straight = color.a > 0.0 ? color.rgb / color.a : vec3(0.0);
    float grey = clamp(dot(straight, vec3(0.2126, 0.7152, 0.0722)) + 30.0 / 255.0, 0.0, 1.0);
    fragColor = vec4(vec3(grey) * color.a, color.a) * qt_Opacity;
}
