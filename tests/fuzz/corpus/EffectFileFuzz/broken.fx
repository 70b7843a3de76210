float a = {1, 2};
technique T { pass { PixelShader = Nowhere; } }
