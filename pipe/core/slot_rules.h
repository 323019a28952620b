/* What each template table holds in each slot: the outside-Begin table,
 * the inside-Begin table and the list-compile table, one row per slot in
 * table order.
 *
 * Tokens: OUT, INV, IN, COM name the entry _out_<Slot>, _inv_<Slot>,
 * _in_<Slot>, _com_<Slot>; RGB and IDXRGB the RGBA colour and index entries
 * (_<Slot>_RGB, _inv_<Slot>_RGB); VCOLOR the plain vertex entry
 * (_in_<Slot>_Color); E(f) the entry f; NOP does nothing; INVALID records
 * GL_INVALID_OPERATION. */
#ifndef KELPAN_G_SLOTRULES_H
#define KELPAN_G_SLOTRULES_H

#define KGL_SLOT_RULES(KGL_RULE) \
  KGL_RULE(  0, Begin                 , E(__glBeginPoints)        , INVALID                     , COM  ) \
  KGL_RULE(  1, End                   , INVALID                     , E(__glEndPoints)          , COM  ) \
  KGL_RULE(  2, Vertex3f              , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE(  3, Vertex3fv             , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE(  4, Vertex3d              , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE(  5, Vertex3dv             , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE(  6, Normal3f              , INV                       , INV                       , COM  ) \
  KGL_RULE(  7, Normal3fv             , INV                       , INV                       , COM  ) \
  KGL_RULE(  8, Normal3d              , INV                       , INV                       , COM  ) \
  KGL_RULE(  9, Normal3dv             , INV                       , INV                       , COM  ) \
  KGL_RULE( 10, Color3f               , RGB                       , RGB                       , COM  ) \
  KGL_RULE( 11, Color3fv              , RGB                       , RGB                       , COM  ) \
  KGL_RULE( 12, Color3d               , RGB                       , RGB                       , COM  ) \
  KGL_RULE( 13, Color3dv              , RGB                       , RGB                       , COM  ) \
  KGL_RULE( 14, Clear                 , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 15, Vertex4f              , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 16, Vertex4fv             , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 17, Vertex4d              , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 18, Vertex4dv             , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 19, Color4d               , RGB                       , RGB                       , COM  ) \
  KGL_RULE( 20, Color4dv              , RGB                       , RGB                       , COM  ) \
  KGL_RULE( 21, Color4f               , RGB                       , RGB                       , COM  ) \
  KGL_RULE( 22, Color4fv              , RGB                       , RGB                       , COM  ) \
  KGL_RULE( 23, TexCoord3f            , INV                       , INV                       , COM  ) \
  KGL_RULE( 24, TexCoord3fv           , INV                       , INV                       , COM  ) \
  KGL_RULE( 25, TexCoord3d            , INV                       , INV                       , COM  ) \
  KGL_RULE( 26, TexCoord3dv           , INV                       , INV                       , COM  ) \
  KGL_RULE( 27, TexCoord4f            , INV                       , INV                       , COM  ) \
  KGL_RULE( 28, TexCoord4fv           , INV                       , INV                       , COM  ) \
  KGL_RULE( 29, TexCoord4d            , INV                       , INV                       , COM  ) \
  KGL_RULE( 30, TexCoord4dv           , INV                       , INV                       , COM  ) \
  KGL_RULE( 31, Materialf             , OUT                         , IN                          , COM  ) \
  KGL_RULE( 32, Materiali             , OUT                         , IN                          , COM  ) \
  KGL_RULE( 33, Materialfv            , OUT                         , IN                          , COM  ) \
  KGL_RULE( 34, Materialiv            , OUT                         , IN                          , COM  ) \
  KGL_RULE( 35, TexCoord2f            , INV                       , INV                       , COM  ) \
  KGL_RULE( 36, TexCoord2fv           , INV                       , INV                       , COM  ) \
  KGL_RULE( 37, TexCoord2d            , INV                       , INV                       , COM  ) \
  KGL_RULE( 38, TexCoord2dv           , INV                       , INV                       , COM  ) \
  KGL_RULE( 39, CallList              , INV                         , INV                         , COM  ) \
  KGL_RULE( 40, CallLists             , INV                         , INV                         , COM  ) \
  KGL_RULE( 41, Enable                , OUT                       , INVALID                     , COM  ) \
  KGL_RULE( 42, Disable               , OUT                       , INVALID                     , COM  ) \
  KGL_RULE( 43, MultMatrixf           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 44, MultMatrixd           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 45, Scaled                , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 46, Scalef                , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 47, Rotated               , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 48, Rotatef               , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 49, Translated            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 50, Translatef            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 51, PopMatrix             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 52, PushMatrix            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 53, LoadMatrixf           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 54, LoadMatrixd           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 55, LoadIdentity          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 56, MatrixMode            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 57, NewList               , OUT                         , INVALID                     , OUT  ) \
  KGL_RULE( 58, EndList               , OUT                         , INVALID                     , OUT  ) \
  KGL_RULE( 59, Frustum               , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 60, Ortho                 , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 61, DepthRange            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 62, ClipPlane             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 63, Viewport              , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 64, Lightf                , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 65, Lighti                , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 66, Lightfv               , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 67, Lightiv               , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 68, LightModelf           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 69, LightModeli           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 70, LightModelfv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 71, LightModeliv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 72, ColorMaterial         , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 73, ShadeModel            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 74, FrontFace             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE( 75, Vertex2f              , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 76, Vertex2fv             , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 77, Vertex2d              , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 78, Vertex2dv             , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 79, Vertex2i              , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 80, Vertex2iv             , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 81, Vertex2s              , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 82, Vertex2sv             , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 83, Indexf                , IDXRGB                    , IDXRGB                    , COM  ) \
  KGL_RULE( 84, Indexfv               , IDXRGB                    , IDXRGB                    , COM  ) \
  KGL_RULE( 85, Indexd                , IDXRGB                    , IDXRGB                    , COM  ) \
  KGL_RULE( 86, Indexdv               , IDXRGB                    , IDXRGB                    , COM  ) \
  KGL_RULE( 87, Indexi                , IDXRGB                    , IDXRGB                    , COM  ) \
  KGL_RULE( 88, Indexiv               , IDXRGB                    , IDXRGB                    , COM  ) \
  KGL_RULE( 89, Indexs                , IDXRGB                    , IDXRGB                    , COM  ) \
  KGL_RULE( 90, Indexsv               , IDXRGB                    , IDXRGB                    , COM  ) \
  KGL_RULE( 91, Normal3i              , INV                       , INV                       , COM  ) \
  KGL_RULE( 92, Normal3iv             , INV                       , INV                       , COM  ) \
  KGL_RULE( 93, Normal3s              , INV                       , INV                       , COM  ) \
  KGL_RULE( 94, Normal3sv             , INV                       , INV                       , COM  ) \
  KGL_RULE( 95, Normal3b              , INV                       , INV                       , COM  ) \
  KGL_RULE( 96, Normal3bv             , INV                       , INV                       , COM  ) \
  KGL_RULE( 97, Vertex3i              , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 98, Vertex3iv             , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE( 99, Vertex3s              , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE(100, Vertex3sv             , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE(101, Vertex4i              , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE(102, Vertex4iv             , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE(103, Vertex4s              , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE(104, Vertex4sv             , NOP                         , VCOLOR                    , COM  ) \
  KGL_RULE(105, Color3i               , RGB                       , RGB                       , COM  ) \
  KGL_RULE(106, Color3iv              , RGB                       , RGB                       , COM  ) \
  KGL_RULE(107, Color3s               , RGB                       , RGB                       , COM  ) \
  KGL_RULE(108, Color3sv              , RGB                       , RGB                       , COM  ) \
  KGL_RULE(109, Color3b               , RGB                       , RGB                       , COM  ) \
  KGL_RULE(110, Color3bv              , RGB                       , RGB                       , COM  ) \
  KGL_RULE(111, Color3ub              , RGB                       , RGB                       , COM  ) \
  KGL_RULE(112, Color3ubv             , RGB                       , RGB                       , COM  ) \
  KGL_RULE(113, Color3ui              , RGB                       , RGB                       , COM  ) \
  KGL_RULE(114, Color3uiv             , RGB                       , RGB                       , COM  ) \
  KGL_RULE(115, Color3us              , RGB                       , RGB                       , COM  ) \
  KGL_RULE(116, Color3usv             , RGB                       , RGB                       , COM  ) \
  KGL_RULE(117, Color4b               , RGB                       , RGB                       , COM  ) \
  KGL_RULE(118, Color4bv              , RGB                       , RGB                       , COM  ) \
  KGL_RULE(119, Color4i               , RGB                       , RGB                       , COM  ) \
  KGL_RULE(120, Color4iv              , RGB                       , RGB                       , COM  ) \
  KGL_RULE(121, Color4s               , RGB                       , RGB                       , COM  ) \
  KGL_RULE(122, Color4sv              , RGB                       , RGB                       , COM  ) \
  KGL_RULE(123, Color4ub              , RGB                       , RGB                       , COM  ) \
  KGL_RULE(124, Color4ubv             , RGB                       , RGB                       , COM  ) \
  KGL_RULE(125, Color4ui              , RGB                       , RGB                       , COM  ) \
  KGL_RULE(126, Color4uiv             , RGB                       , RGB                       , COM  ) \
  KGL_RULE(127, Color4us              , RGB                       , RGB                       , COM  ) \
  KGL_RULE(128, Color4usv             , RGB                       , RGB                       , COM  ) \
  KGL_RULE(129, TexCoord1f            , INV                       , INV                       , COM  ) \
  KGL_RULE(130, TexCoord1fv           , INV                       , INV                       , COM  ) \
  KGL_RULE(131, TexCoord1d            , INV                       , INV                       , COM  ) \
  KGL_RULE(132, TexCoord1dv           , INV                       , INV                       , COM  ) \
  KGL_RULE(133, TexCoord2s            , INV                       , INV                       , COM  ) \
  KGL_RULE(134, TexCoord2sv           , INV                       , INV                       , COM  ) \
  KGL_RULE(135, TexCoord2i            , INV                       , INV                       , COM  ) \
  KGL_RULE(136, TexCoord2iv           , INV                       , INV                       , COM  ) \
  KGL_RULE(137, TexCoord1s            , INV                       , INV                       , COM  ) \
  KGL_RULE(138, TexCoord1sv           , INV                       , INV                       , COM  ) \
  KGL_RULE(139, TexCoord1i            , INV                       , INV                       , COM  ) \
  KGL_RULE(140, TexCoord1iv           , INV                       , INV                       , COM  ) \
  KGL_RULE(141, TexCoord3s            , INV                       , INV                       , COM  ) \
  KGL_RULE(142, TexCoord3sv           , INV                       , INV                       , COM  ) \
  KGL_RULE(143, TexCoord3i            , INV                       , INV                       , COM  ) \
  KGL_RULE(144, TexCoord3iv           , INV                       , INV                       , COM  ) \
  KGL_RULE(145, EdgeFlag              , INV                       , INV                       , COM  ) \
  KGL_RULE(146, EdgeFlagv             , INV                       , INV                       , COM  ) \
  KGL_RULE(147, TexGend               , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(148, TexGenf               , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(149, TexGeni               , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(150, TexGendv              , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(151, TexGenfv              , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(152, TexGeniv              , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(153, Map1f                 , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(154, Map1d                 , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(155, Map2f                 , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(156, Map2d                 , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(157, MapGrid1f             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(158, MapGrid1d             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(159, MapGrid2f             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(160, MapGrid2d             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(161, ClearDepth            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(162, ClearColor            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(163, ClearIndex            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(164, ClearStencil          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(165, ClearAccum            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(166, DrawBuffer            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(167, ReadBuffer            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(168, ColorMask             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(169, IndexMask             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(170, DepthMask             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(171, StencilMask           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(172, PointSize             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(173, LineStipple           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(174, LineWidth             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(175, PolygonStipple        , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(176, DepthFunc             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(177, CullFace              , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(178, PolygonMode           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(179, Scissor               , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(180, AlphaFunc             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(181, BlendFunc             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(182, StencilFunc           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(183, StencilOp             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(184, LogicOp               , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(185, PixelStorei           , OUT                         , INVALID                     , OUT) \
  KGL_RULE(186, PixelStoref           , OUT                         , INVALID                     , OUT) \
  KGL_RULE(187, PixelTransferi        , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(188, PixelTransferf        , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(189, PixelMapuiv           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(190, PixelMapusv           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(191, PixelMapfv            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(192, PixelZoom             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(193, CopyPixels            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(194, Bitmap                , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(195, ReadPixels            , OUT                         , INVALID                     , OUT) \
  KGL_RULE(196, Accum                 , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(197, TexImage1D            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(198, TexImage2D            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(199, TexParameterf         , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(200, TexParameteri         , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(201, TexParameterfv        , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(202, TexParameteriv        , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(203, TexEnvi               , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(204, TexEnvf               , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(205, TexEnviv              , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(206, TexEnvfv              , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(207, Rectf                 , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(208, Rectfv                , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(209, Rectd                 , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(210, Rectdv                , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(211, Recti                 , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(212, Rectiv                , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(213, Rects                 , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(214, Rectsv                , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(215, RasterPos2f           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(216, RasterPos2fv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(217, RasterPos2d           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(218, RasterPos2dv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(219, RasterPos2i           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(220, RasterPos2iv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(221, RasterPos2s           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(222, RasterPos2sv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(223, RasterPos3f           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(224, RasterPos3fv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(225, RasterPos3d           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(226, RasterPos3dv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(227, RasterPos4f           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(228, RasterPos4fv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(229, RasterPos4d           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(230, RasterPos4dv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(231, RasterPos3i           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(232, RasterPos3iv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(233, RasterPos3s           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(234, RasterPos3sv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(235, RasterPos4i           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(236, RasterPos4iv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(237, RasterPos4s           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(238, RasterPos4sv          , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(239, EvalCoord2f           , INV                         , INV                         , COM  ) \
  KGL_RULE(240, EvalCoord2d           , INV                         , INV                         , COM  ) \
  KGL_RULE(241, EvalCoord2fv          , INV                         , INV                         , COM  ) \
  KGL_RULE(242, EvalCoord2dv          , INV                         , INV                         , COM  ) \
  KGL_RULE(243, EvalCoord1f           , INV                         , INV                         , COM  ) \
  KGL_RULE(244, EvalCoord1d           , INV                         , INV                         , COM  ) \
  KGL_RULE(245, EvalCoord1fv          , INV                         , INV                         , COM  ) \
  KGL_RULE(246, EvalCoord1dv          , INV                         , INV                         , COM  ) \
  KGL_RULE(247, EvalPoint1            , INV                         , INV                         , COM  ) \
  KGL_RULE(248, EvalPoint2            , INV                         , INV                         , COM  ) \
  KGL_RULE(249, EvalMesh1             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(250, EvalMesh2             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(251, PushAttrib            , OUT                       , INVALID                     , COM  ) \
  KGL_RULE(252, PopAttrib             , OUT                       , INVALID                     , COM  ) \
  KGL_RULE(253, PassThrough           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(254, FeedbackBuffer        , OUT                         , INVALID                     , OUT) \
  KGL_RULE(255, InitNames             , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(256, PopName               , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(257, PushName              , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(258, LoadName              , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(259, SelectBuffer          , OUT                         , INVALID                     , OUT) \
  KGL_RULE(260, GenLists              , OUT                         , INVALID                     , OUT  ) \
  KGL_RULE(261, IsList                , OUT                         , INVALID                     , OUT  ) \
  KGL_RULE(262, DeleteLists           , OUT                         , INVALID                     , OUT  ) \
  KGL_RULE(263, ListBase              , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(264, Flush                 , OUT                       , INVALID                     , OUT) \
  KGL_RULE(265, Finish                , OUT                       , INVALID                     , OUT) \
  KGL_RULE(266, RenderMode            , OUT                         , INVALID                     , OUT) \
  KGL_RULE(267, IsEnabled             , OUT                       , INVALID                     , OUT) \
  KGL_RULE(268, GetBooleanv           , OUT                       , INVALID                     , OUT) \
  KGL_RULE(269, GetIntegerv           , OUT                       , INVALID                     , OUT) \
  KGL_RULE(270, GetFloatv             , OUT                       , INVALID                     , OUT) \
  KGL_RULE(271, GetDoublev            , OUT                       , INVALID                     , OUT) \
  KGL_RULE(272, GetClipPlane          , OUT                       , INVALID                     , OUT) \
  KGL_RULE(273, GetLightiv            , OUT                       , INVALID                     , OUT) \
  KGL_RULE(274, GetLightfv            , OUT                       , INVALID                     , OUT) \
  KGL_RULE(275, GetMaterialiv         , OUT                       , INVALID                     , OUT) \
  KGL_RULE(276, GetMaterialfv         , OUT                       , INVALID                     , OUT) \
  KGL_RULE(277, GetTexEnviv           , OUT                       , INVALID                     , OUT) \
  KGL_RULE(278, GetTexEnvfv           , OUT                       , INVALID                     , OUT) \
  KGL_RULE(279, GetTexGeniv           , OUT                       , INVALID                     , OUT) \
  KGL_RULE(280, GetTexGenfv           , OUT                       , INVALID                     , OUT) \
  KGL_RULE(281, GetTexGendv           , OUT                       , INVALID                     , OUT) \
  KGL_RULE(282, GetTexParameteriv     , OUT                       , INVALID                     , OUT) \
  KGL_RULE(283, GetTexParameterfv     , OUT                       , INVALID                     , OUT) \
  KGL_RULE(284, GetTexLevelParameteriv, OUT                       , INVALID                     , OUT) \
  KGL_RULE(285, GetTexLevelParameterfv, OUT                       , INVALID                     , OUT) \
  KGL_RULE(286, GetPixelMapuiv        , OUT                       , INVALID                     , OUT) \
  KGL_RULE(287, GetPixelMapusv        , OUT                       , INVALID                     , OUT) \
  KGL_RULE(288, GetPixelMapfv         , OUT                       , INVALID                     , OUT) \
  KGL_RULE(289, GetMapiv              , OUT                       , INVALID                     , OUT) \
  KGL_RULE(290, GetMapfv              , OUT                       , INVALID                     , OUT) \
  KGL_RULE(291, GetMapdv              , OUT                       , INVALID                     , OUT) \
  KGL_RULE(292, GetTexImage           , OUT                         , INVALID                     , OUT) \
  KGL_RULE(293, GetPolygonStipple     , OUT                       , INVALID                     , OUT) \
  KGL_RULE(294, GetString             , OUT                       , INVALID                     , OUT) \
  KGL_RULE(295, GetError              , OUT                       , IN                        , OUT) \
  KGL_RULE(296, Hint                  , OUT                       , INVALID                     , COM  ) \
  KGL_RULE(297, TexCoord4i            , INV                       , INV                       , COM  ) \
  KGL_RULE(298, TexCoord4s            , INV                       , INV                       , COM  ) \
  KGL_RULE(299, TexCoord4iv           , INV                       , INV                       , COM  ) \
  KGL_RULE(300, TexCoord4sv           , INV                       , INV                       , COM  ) \
  KGL_RULE(301, Fogf                  , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(302, Fogfv                 , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(303, Fogi                  , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(304, Fogiv                 , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(305, DrawPixels            , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(306, InitializeGC          , NOP                         , NOP                         , NOP) \
  KGL_RULE(307, DestroyGC             , NOP                         , NOP                         , NOP) \
  KGL_RULE(308, Render                , NOP                         , NOP                         , NOP) \
  KGL_RULE(309, RenderLarge           , NOP                         , NOP                         , NOP) \
  KGL_RULE(310, SwapRender            , NOP                         , NOP                         , NOP) \
  KGL_RULE(311, SwapRenderLarge       , NOP                         , NOP                         , NOP) \
  KGL_RULE(312, EndGet                , NOP                         , NOP                         , NOP) \
  KGL_RULE(313, dataReady             , NOP                         , NOP                         , NOP) \
  KGL_RULE(314, Swapbuffers           , NOP                         , NOP                         , NOP) \
  KGL_RULE(315, DefFontList           , NOP                         , NOP                         , NOP) \
  KGL_RULE(316, OutEnable             , E(_out_Enable)            , E(_in_Enable)             , NOP) \
  KGL_RULE(317, OutDisable            , E(_out_Disable)           , E(_in_Disable)            , NOP) \
  KGL_RULE(318, SwapTmesh             , NOP                         , IN                          , NOP) \
  KGL_RULE(319, Move                  , OUT                       , INVALID                     , NOP) \
  KGL_RULE(320, Draw                  , OUT                       , INVALID                     , NOP) \
  KGL_RULE(321, BitColorMask          , OUT                         , INVALID                     , NOP) \
  KGL_RULE(322, RasposColor           , OUT                         , INVALID                     , NOP) \
  KGL_RULE(323, BlendEquationEXT      , INVALID                     , INVALID                     , E(_com_BlendEquation)) \
  KGL_RULE(324, PolygonOffsetEXT      , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(325, TexSubImage1D         , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(326, TexSubImage2D         , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(327, AreTexturesResident   , OUT                         , INVALID                     , OUT) \
  KGL_RULE(328, BindTexture           , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(329, DeleteTextures        , OUT                         , INVALID                     , OUT) \
  KGL_RULE(330, GenTextures           , OUT                         , INVALID                     , OUT) \
  KGL_RULE(331, IsTexture             , OUT                         , INVALID                     , OUT) \
  KGL_RULE(332, PrioritizeTextures    , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(333, ArrayElementEXT       , E(_inv_ArrayElement)      , E(_inv_ArrayElement)      , E(_com_ArrayElement)  ) \
  KGL_RULE(334, DrawArraysEXT         , E(_out_DrawArrays)        , INVALID                     , E(_com_DrawArrays)  ) \
  KGL_RULE(335, VertexPointerEXT      , INV                       , INV                       , INV) \
  KGL_RULE(336, NormalPointerEXT      , INV                       , INV                       , INV) \
  KGL_RULE(337, ColorPointerEXT       , INV                       , INV                       , INV) \
  KGL_RULE(338, IndexPointerEXT       , INV                       , INV                       , INV) \
  KGL_RULE(339, TexCoordPointerEXT    , INV                       , INV                       , INV) \
  KGL_RULE(340, EdgeFlagPointerEXT    , INV                       , INV                       , INV) \
  KGL_RULE(341, GetPointervEXT        , OUT                       , INVALID                     , E(_out_GetPointervEXT)) \
  KGL_RULE(342, TexImage3DEXT         , INVALID                     , INVALID                     , E(_com_TexImage3D))  \
  KGL_RULE(343, TexSubImage3DEXT      , INVALID                     , INVALID                     , E(_com_TexSubImage3D))  \
  KGL_RULE(344, ReconfigureGC         , NOP                         , NOP                         , NOP) \
  KGL_RULE(345, PolygonOffset         , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(346, ArrayElement          , INV                       , INV                       , COM  ) \
  KGL_RULE(347, ColorPointer          , INV                       , INV                       , INV) \
  KGL_RULE(348, DisableClientState    , INV                       , INV                       , INV) \
  KGL_RULE(349, DrawArrays            , OUT                       , INVALID                     , COM  ) \
  KGL_RULE(350, DrawElements          , OUT                       , INVALID                     , COM  ) \
  KGL_RULE(351, EdgeFlagPointer       , INV                       , INV                       , INV) \
  KGL_RULE(352, EnableClientState     , INV                       , INV                       , INV) \
  KGL_RULE(353, GetPointerv           , E(_out_GetPointervEXT)    , INVALID                     , E(_out_GetPointervEXT)) \
  KGL_RULE(354, IndexPointer          , INV                       , INV                       , INV) \
  KGL_RULE(355, InterleavedArrays     , INV                       , INV                       , INV) \
  KGL_RULE(356, NormalPointer         , INV                       , INV                       , INV) \
  KGL_RULE(357, TexCoordPointer       , INV                       , INV                       , INV) \
  KGL_RULE(358, VertexPointer         , INV                       , INV                       , INV) \
  KGL_RULE(359, CopyTexImage1D        , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(360, CopyTexImage2D        , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(361, CopyTexSubImage1D     , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(362, CopyTexSubImage2D     , OUT                         , INVALID                     , COM  ) \
  KGL_RULE(363, CopyTexSubImage3DEXT  , INVALID                     , INVALID                     , E(_com_CopyTexSubImage3D))  \
  KGL_RULE(364, PopClientAttrib       , OUT                       , INVALID                     , OUT) \
  KGL_RULE(365, PushClientAttrib      , OUT                       , INVALID                     , OUT) \
  KGL_RULE(366, Indexub               , IDXRGB                    , IDXRGB                    , COM  ) \
  KGL_RULE(367, Indexubv              , IDXRGB                    , IDXRGB                    , COM  ) \
/* end */


#endif
