#version 330

// Depth pass: the shadow map has no colour attachment, so only the depth that
// the rasteriser writes matters. No samplers here on purpose: the shadow map is
// still bound to the casters' materials while it is being rendered into.

void main()
{
}
