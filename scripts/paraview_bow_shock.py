"""The picture docs/bow-shock.png: the pressure of the default example in ParaView, from
its VESKFF.vti and VESKSU.vtp. Run with ParaView's Python (Debian packages paraview and
python3-paraview), under a virtual X server when there is no display:
    xvfb-run -a pvbatch scripts/paraview_bow_shock.py runs/cylinder docs/bow-shock.png"""
import sys

from paraview.simple import (ColorBy, GetActiveViewOrCreate, GetColorTransferFunction, GetScalarBar, Render,
                             SaveScreenshot, Show, XMLImageDataReader, XMLPolyDataReader)

folder, picture = sys.argv[1], sys.argv[2]
view = GetActiveViewOrCreate("RenderView")
view.ViewSize = [1300, 560]
view.Background = [1, 1, 1]
if hasattr(view, "UseColorPaletteForBackground"):
    view.UseColorPaletteForBackground = 0
view.OrientationAxesVisibility = 0

# The flowfield coloured by the pressure; the points inside the body are hidden.
flow = Show(XMLImageDataReader(FileName=[folder + "/VESKFF.vti"]), view)
flow.SetRepresentationType("Surface")  # the default slice of an image ignores hidden points
ColorBy(flow, ("POINTS", "pressure [Pa]"))
GetColorTransferFunction("pressure [Pa]").ApplyPreset("Turbo", True)
flow.RescaleTransferFunctionToDataRange(True, False)
flow.SetScalarBarVisibility(view, True)
bar = GetScalarBar(GetColorTransferFunction("pressure [Pa]"), view)
bar.Title = "pressure P (Pa)"
bar.ComponentTitle = ""
bar.TitleColor = bar.LabelColor = [0, 0, 0]
bar.TitleFontSize = bar.LabelFontSize = 14
bar.WindowLocation = "Any Location"
bar.Position = [0.9, 0.15]
bar.ScalarBarLength = 0.7

# The surface elements as a black line.
surface = Show(XMLPolyDataReader(FileName=[folder + "/VESKSU.vtp"]), view)
ColorBy(surface, None)
surface.AmbientColor = surface.DiffuseColor = [0, 0, 0]
surface.LineWidth = 3

# The working section -0.4..0.8 by 0..0.5 m, seen from +z (after the first render,
# which places the camera on its own).
Render(view)
view.CameraParallelProjection = 1
view.CameraFocalPoint = [0.27, 0.25, 0]
view.CameraPosition = [0.27, 0.25, 2]
view.CameraViewUp = [0, 1, 0]
view.CameraParallelScale = 0.29
Render(view)
SaveScreenshot(picture, view, ImageResolution=[1300, 560])
