#version 440
// One direction of the backdrop blur: a Gaussian of deviation 5 over 12 texels either side of the
// centre, run once across and once down. Neighbouring texels are taken in pairs by one linear
// sample each, placed between them by their weights, so 13 samples do the work of 25; the source
// is clamped at its edges.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texelStep; // one texel along this pass's direction, in texture coordinates
};
layout(binding = 1) uniform sampler2D source;

vec4 pair(float offset, float weight)
{
    vec2 along = texelStep * offset;
    return (texture(source, qt_TexCoord0 + along) + texture(source, qt_TexCoord0 - along)) * weight;
}

void main()
{
    vec4 sum = texture(source, qt_TexCoord0) * 0.08077993;
    sum += pair(1.485004, 0.15374966);
    sum += pair(3.465057, 0.12613134);
    sum += pair(5.445221, 0.08831532);
    sum += pair(7.425557, 0.05277744);
    sum += pair(9.406127, 0.02691862);
    sum += pair(11.386986, 0.01171764);
    fragColor = sum * qt_Opacity;
}
